/*
 * Holds one process-wide set of service pointers, which Env() exposes read-only and ScopedServices
 * replaces for its own lifetime. The accessors go through Require, so asking for a service that is
 * null throws std::logic_error with its name.
 */
#include "torve/forms/Services.h"

#include <stdexcept>

namespace torve::forms {
namespace {

Services& Installed() {
  static Services services;
  return services;
}

template <typename T>
T& Require(T* service, const char* name) {
  if (service == nullptr) throw std::logic_error(std::string("no ") + name + " service installed");
  return *service;
}

}  // namespace

ui::Dialogs& Services::Dialogs() const {
  return Require(dialogs, "Dialogs");
}
ui::Clock& Services::Clock() const {
  return Require(clock, "Clock");
}
Printing& Services::Printing() const {
  return Require(printing, "Printing");
}
Media& Services::Media() const {
  return Require(media, "Media");
}
Launcher& Services::Launcher() const {
  return Require(launcher, "Launcher");
}
InstanceLocks& Services::Instances() const {
  return Require(instances, "InstanceLocks");
}
Clipboard& Services::Clipboard() const {
  return Require(clipboard, "Clipboard");
}
ModalRunner& Services::Modal() const {
  return Require(modal, "ModalRunner");
}
Program& Services::Program() const {
  return Require(program, "Program");
}

const Services& Env() {
  return Installed();
}

// Replaces the whole set: a service left null here is not inherited from the previous one. Nested
// scopes must end innermost first, since each restores what it found.
ScopedServices::ScopedServices(const Services& services) : previous_(Installed()) {
  Installed() = services;
}

ScopedServices::~ScopedServices() {
  Installed() = previous_;
}

}  // namespace torve::forms

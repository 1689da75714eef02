#include "torve/script/Engine.h"

#include <new>

#include "Binder.h"
#include "CompileError.h"
#include "EngineState.h"
#include "Interpreter.h"
#include "Names.h"
#include "Parser.h"
#include "Scanner.h"

namespace torve::script {

namespace {

ScriptError Refusal(int number) {
  return {ScriptError::Kind::Runtime, number, std::string(err::Text(number)), 0, 0};
}

// The compiled form of `text`: the last one again when the text has not changed.
std::shared_ptr<const Program> Compile(EngineState& state, std::string_view text) {
  if (state.compiled && state.compiledText == text) return state.compiled;
  Scan(text, state.tokens);
  auto program = std::make_shared<Program>(Parse(state.tokens));
  Bind(*program, state);
  state.compiledText = std::string(text);
  state.compiled = program;
  return program;
}

// Compiles and runs `text` on `state`, which the caller keeps alive for the whole run even when
// the engine is released from inside it.
std::optional<ScriptError> Run(std::shared_ptr<EngineState> state, std::string_view text) {
  if (state->running) return Refusal(err::kEngineBusy);
  std::shared_ptr<const Program> program;
  try {
    program = Compile(*state, text);
  } catch (const CompileError& e) {
    return ScriptError{ScriptError::Kind::Compile, e.number, e.what(), e.pos.line, e.pos.column};
  }
  state->running = true;
  struct Done {
    EngineState& s;
    ~Done() { s.running = false; }
  } done{*state};
  try {
    Interpreter(*state).Run(*program);
  } catch (const RunError& e) {
    return ScriptError{ScriptError::Kind::Runtime, e.number, e.what(), e.line, e.column};
  } catch (const std::bad_alloc&) {
    return Refusal(err::kOutOfMemory);
  }
  return std::nullopt;
}

}  // namespace

Engine::Engine(ui::Clock& clock, Limits limits)
    : state_(std::make_shared<EngineState>(clock, limits)) {}

Engine::~Engine() = default;

std::optional<ScriptError> Engine::SetLanguage(std::string_view language) {
  if (SameName(language, "VBScript")) return std::nullopt;
  return ScriptError{ScriptError::Kind::Compile, err::kUnsupportedLanguage,
                     std::string(err::Text(err::kUnsupportedLanguage)), 0, 0};
}

std::optional<ScriptError> Engine::AddObject(std::string_view name, HostObject& host,
                                             bool membersGlobal) {
  if (state_->running) return Refusal(err::kEngineBusy);
  state_->objects.push_back({std::string(name), &host, membersGlobal});
  state_->compiled.reset();
  return std::nullopt;
}

std::optional<ScriptError> Engine::Reset() {
  if (state_->running) return Refusal(err::kEngineBusy);
  state_->globals.clear();
  state_->globalIndex.clear();
  state_->compiled.reset();
  state_->compiledText.clear();
  state_->err = {};
  return std::nullopt;
}

std::optional<ScriptError> Engine::AddCode(std::string_view text) {
  return Run(state_, text);
}

std::optional<ScriptError> Engine::ExecuteStatement(std::string_view text) {
  return Run(state_, text);
}

}  // namespace torve::script

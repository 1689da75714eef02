#pragma once
/* The services a host program lends the link library through ATTACH_HOST, in place of a window
 * message loop: timers, running its events for a while, a wait that runs nothing, work posted
 * from any thread, a message box and the wall time. Every function receives `context` first.
 * The library calls them on the host's thread only, except `post`.
 *
 * ATTACH_HOST and every other export of the library are called from one thread, the host's (the
 * thread that attached the host; without a host, one thread at a time), one call at a time (the
 * timer's tick and the posted work run there too); READ_PERCENT may also be called from the
 * host's events that another export runs, to show a start's progress, and STOP_COMMUNICATIONS,
 * which ends a start under way at its next step (the start returns 0). A call that breaks this is
 * refused: it does nothing, returns 0 (DEBUG -1) and writes one line naming the export and why
 * in the diagnostic log. The library's own thread, which waits on an OPC server, reaches the
 * host through `post` alone. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TorveLinkWork)(void* argument);

struct TorveLinkHost {
  void* context;
  /* Starts a repeating timer calling `tick(argument)` every `periodMs` while the host runs its
   * events; returns its id, 0 when it could not be set. */
  uint64_t (*start_timer)(void* context, int32_t periodMs, TorveLinkWork tick, void* argument);
  void (*stop_timer)(void* context, uint64_t timer);
  /* Runs the host's waiting events, timers and posted work until `ms` have passed (one pass at
   * least). */
  void (*pump_messages)(void* context, int32_t ms);
  /* Lets `ms` pass without running anything. */
  void (*busy_wait)(void* context, int32_t ms);
  /* Queues `work(argument)` to run on the host's thread in its event processing. Any thread. */
  void (*post)(void* context, TorveLinkWork work, void* argument);
  /* Shows a message box with an information icon and an OK button; texts Windows-1252. */
  void (*message_box)(void* context, const char* text, const char* caption);
  /* The wall time in milliseconds since 1970-01-01 UTC. */
  int64_t (*wall_time_ms)(void* context);
};

/* Lends the library the host's services; NULL takes them back: the library's timer is stopped,
 * and the host's events are run (pump_messages) until the work the library posted has run, at
 * most half a second, so that the host's queue holds nothing of the library when the call
 * returns and the library can be closed; nothing is called through the old host afterwards. A
 * host whose pump_messages does not run its posted work must drop, at the detach, every work the
 * library posted before it. The host stays valid until it is detached. Returns 1; 0 when a host
 * is attached already (detach it first). */
int32_t ATTACH_HOST(const struct TorveLinkHost* host);

#ifdef __cplusplus
}
#endif

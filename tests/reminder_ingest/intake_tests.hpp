/*
 * Declares three end-to-end checks of tock's new-alarm body handling.
 */
#pragma once

namespace reminder_ingest {

void stdin_body_accepted();
void message_file_body_accepted();
void positional_mangled_body_rejected();

}  // namespace reminder_ingest

#pragma once

// What an error box shows for an error that escaped an event handler: the
// same rules for every window, whatever draws the box.

#include <string>

namespace kavrino {

// The message as the error box shows it: one "." is appended when the last
// character sorts after "." (any letter, digit, or character beyond ASCII,
// judged on the whole UTF-8 character); a message ending in ".", a blank,
// "!", "'", ")" or the like, and the empty message, stay as they are.
std::string EndWithFullStop(std::string message);

}  // namespace kavrino

#pragma once

namespace vornik::panels {

// Qt 6.4 tells assistive technology of every change to a line edit's text
// with the characters themselves, also for a field that shows them masked:
// each keystroke of a hidden password would reach a screen reader, and any
// program on the accessibility bus, as the character typed, and the whole
// old text when it is deleted. From this call on, the text events of a line
// edit that does not echo normally carry the mask the field shows instead
// (one mask character for each character: the screen reader still says how
// many were typed or deleted), and a field that shows nothing tells nothing.
// A field that shows its text (the password with Show on) tells it as
// before. The password field (PasswordField) also reads as it is shown.
// Installed once for the application; later calls do nothing.
void maskHiddenFieldsForAssistiveTechnology();

} // namespace vornik::panels

#pragma once

#include "platform/os/Seams.h"

#include <optional>
#include <string>

class Window;

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxIcon { None, Information, Warning, Error };

// Shows a modal box over the window (or, when it is null, over the game's window made last) and
// returns the button chosen. The window is told that the box takes its focus (kMessageActivate,
// inactive, lParam kActivateOwnBox) and, once the box is gone, that it has it back; the box
// leaves it shown and not minimised, as it found it. With an answer in the seams the box is not
// shown: it is recorded there and answered, between the same two messages. When no box can be
// shown (no display) there is no answer.
std::optional<MessageBoxAnswer> TryShowMessageBox(Window* owner, const std::string& text,
                                                  const std::string& caption,
                                                  MessageBoxButtons buttons, MessageBoxIcon icon);
// As TryShowMessageBox, but when no box can be shown the text goes to standard error and the
// answer is Ok, or No for a question, so that nothing is agreed to unseen.
MessageBoxAnswer ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon);

// The answer a box gives for the button it was closed by. The desktop's box takes Enter as its
// default button whatever else is held, and Enter with Alt held is the game's own full-screen
// key: a question's Yes given while Alt is held is not the player's, and the question is left
// unanswered (No: nothing is agreed to). Any other answer stands.
MessageBoxAnswer AnswerTaken(MessageBoxAnswer chosen, MessageBoxButtons buttons, bool altHeld);

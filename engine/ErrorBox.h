#pragma once

#include "platform/os/MessageBox.h"

#include <string>

class Window;

// A box with an OK button that tells the player of an error. Its caption and text also go to
// standard error and, while the log is on, to the log, whether the box is shown, answered by the
// seams or cannot be shown at all: a player without a display, or a run whose boxes are answered
// unseen, can still read why.
void ShowErrorBox(Window* owner, const std::string& text, const std::string& caption,
                  MessageBoxIcon icon);

#include "engine/ErrorBox.h"

#include "engine/Log.h"

void ShowErrorBox(Window* owner, const std::string& text, const std::string& caption,
                  MessageBoxIcon icon) {
    ErrorLog(caption + ": " + text + "\n");
    // Already on standard error: a box that cannot be shown is not written there twice.
    TryShowMessageBox(owner, text, caption, MessageBoxButtons::Ok, icon);
}

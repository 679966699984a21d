// The system message box. What it shows depends on the render backend the
// program picked from the backend table: a desktop window shows a dialog
// (blocking until dismissed); backends without a screen write a
// "MESSAGEBOX: [title] text" log line.
#pragma once

#include <string>

namespace engine {

class Renderer;

// Uses the Director's renderer; with none, a log line.
void MessageBox(const std::string& text, const std::string& title);
// Same on a given renderer (null: a log line).
void MessageBox(Renderer* renderer, const std::string& text, const std::string& title);

}  // namespace engine

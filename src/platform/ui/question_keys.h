#pragma once

// A key she pressed before a question showed never answers it, and a key given to a question
// never reaches the window behind it. A doubled or bouncing Enter, or Esc followed at once by
// Enter, would otherwise press the default button of a question that came up between the two
// keys («Сохранить изменения?» → «Да»), or land on the grid or list that comes out from under a
// question the first key closed, before she has seen either.
//
// The rule holds for every modal window: the program's boxes and dialogs and the toolkit's own
// (the file and print dialogs and their questions). Whenever one is shown or closed, no window
// takes a key pressed before that moment, nor one pressed within the platform's double-click
// interval after it; a key held down across the moment (its repeats and its release) is not taken
// either, until she lets it go. Keys the platform did not stamp with a time (made by the program
// itself) are not judged.

namespace kv::keys {

// Installs the rule for the whole application; installing it again changes nothing. The program
// installs it at start, and the tests' environment as the program does.
void InstallQuestionKeyRule();

// Marks the moment something she was to act on came into sight under her keys (a grid's cell her
// key was for, brought out from where she could not see it): as at a question's showing, a key
// pressed within the interval after it, or held across it, is not taken. A doubled key would
// otherwise act on the cell before she has seen it.
void MarkSightChanged();

// How long from now until a key she presses is taken again (0: at once): what a test waits
// before it types as her hand does into a window just opened or come out from under a question.
int QuietForMs();

}  // namespace kv::keys

#pragma once

// Her keys are hers: every key she presses reaches, in the order pressed, the box, list or grid
// that has the focus when the program handles it, also a key typed while a window opens (it goes
// into the window) or as one closes (it goes to the window now in front). What is held is the
// act, never the typing:
// - A question (a message box, the program's or the toolkit's) takes its answer, by key or
//   click, only once she has paused since it came onto her screen (the window manager puts a
//   window there a moment after it shows), for half as long again as the platform's
//   double-click interval: a stream of keys she began before it came (a key every 450 ms or
//   faster) never answers it, however long it goes on. While it waits its buttons are shown
//   inert, and a key that reaches it is refused.
// - A window that came into sight (a card shown on her screen, or shown again as a question over
//   it closed)
//   takes no Enter, and no Space on a button, pressed before it came or within the double-click
//   interval after; she is told by the box in her focus, and her next press acts. Writes in grids
//   and lists ask ActHeld before they act.
// - The rest of a click that opened a card never acts in it, nor does a click on a button or a
//   tick of it within the interval after it showed.
// - A key that could not be taken ends her stream: the keys after it, until she pauses, are not
//   taken either, so that no tail of a word, a date or a number lands alone; nor are the repeats
//   of the key itself, held on.
// - A key held down across such a moment (its repeats and its release) is not taken until she
//   lets it go: a doubled, bouncing or held key answers nothing and writes nothing.
// Keys and clicks the platform did not stamp with a time (made by the program itself) are not
// judged.

namespace kv::keys {

// Installs the rule for the whole application; installing it again changes nothing. The program
// installs it at start, and the tests' environment as the program does.
void InstallQuestionKeyRule();

// Marks the moment something she was to act on came into sight under her keys (a grid's cell her
// key was for, brought out from where she could not see it): as when a window comes, an act
// pressed within the interval after it waits.
void MarkSightChanged();

// Whether the act of the key or click being handled now (a write in a grid or a list) is held:
// pressed before what it acts on came into sight, or within the interval after. When it is, the
// stream of keys it began is refused until she pauses; the caller says so where she looks.
bool ActHeld();

// The key being handled now could not be taken (the caller has told her why): the keys after it
// in her stream are not taken either, until she pauses for the interval.
void RefuseStream();

// How long from now until a question in front takes her answer, or a held act or a refused
// stream takes her keys again, if she pauses (0: at once): what a test waits as her hand pauses
// to read before it answers or acts.
int QuietForMs();

}  // namespace kv::keys

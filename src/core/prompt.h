// The engine's one way to the user. Root validation, the walk, folder creation and the copy ask every
// question here and give the user a turn here; nothing else of the engine shows anything or waits for anyone.
// A window front end answers with message boxes and its event loop, a command line on its terminal, a test
// from a script.
#pragma once

#include "texts/question.h"

namespace kvl {

class Prompt {
public:
    virtual ~Prompt() = default;

    // Shows the question (MessageBoxFor makes its box), waits, and answers one of its buttons. While it
    // waits, the user's other commands may run, as they may in yield.
    virtual Answer ask(const Question& question) = 0;
    // Called after every file of a run and between the lines of a long pass: handles what the user did
    // meanwhile (a stop click, a key), then comes back. It may run any command, the end of the program
    // included.
    virtual void yield() = 0;
};

} // namespace kvl

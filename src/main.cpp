// Password generator: prints a banner, composes one password of letters of
// random case and exactly three digits, mixes it by random swap passes,
// prints it and hands "pause" to the command interpreter.

#include <cstdlib>
#include <iostream>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "apvector.h"
#include "randgen.h"

using namespace std;

#ifndef _WIN32
extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX asks us to declare it
#endif

namespace
{
// Hands the command line "pause" to the command interpreter, waits for it and
// ignores its result. On Windows cmd's built-in pause holds the console open.
// POSIX shells have no such command; their "pause: not found" is the
// interpreter's complaint, not ours, so its standard error goes to the null
// device. system() would give the shell our own standard error: hiding the
// complaint through it means pointing our descriptor 2 at the null device and
// back around the call, six more system calls and care where descriptors 0
// to 2 are closed. A spawn file action changes the shell's descriptor alone,
// and bench/replay, which runs this code for every candidate second, stubs
// the spawn out.
void Pause()
{
#ifdef _WIN32
    (void)system("pause");
#else
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return;
    }
    pid_t pid = 0;
    char sh[] = "sh";
    char dashC[] = "-c";
    char pause[] = "pause";
    char* argv[] = {sh, dashC, pause, nullptr};
    if (posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
#endif
}
}  // namespace

int main()
{
    int rand, x, y, temp, temp2;
    char tChar;

    cout << "Password Generator" << endl;
    cout << "By tamberwick (#530946)" << endl;
    cout << "Generating Password..." << endl;

    RandGen rnd;
    rand = rnd.RandInt(6, 16);
    apvector<char> pw(rand);

    // Letters first, each of a random case; the coin is drawn before the letter.
    for (x = 0; x < rand - 3; x++) {
        if (rnd.RandInt(0, 1) == 0) {
            pw[x] = static_cast<char>(rnd.RandInt(65, 90));
        } else {
            pw[x] = static_cast<char>(rnd.RandInt(97, 122));
        }
    }
    // Then exactly three digits at the end.
    for (x = rand - 3; x < rand; x++) {
        pw[x] = static_cast<char>(rnd.RandInt(48, 57));
    }

    // Several passes of swaps with partners from the whole password.
    temp = rnd.RandInt(3, 7);
    for (y = 0; y < temp; y++) {
        for (x = 0; x < rand; x++) {
            temp2 = rnd.RandInt(rand);
            tChar = pw[temp2];
            pw[temp2] = pw[x];
            pw[x] = tChar;
        }
    }

    cout << "Password Generated." << endl;
    cout << "Your password is: ";
    for (x = 0; x < rand; x++) {
        cout << pw[x];
    }
    cout << endl;

    // A password the user never saw must not end in a silent success.
    const bool written = static_cast<bool>(cout);
    if (!written) {
        cerr << "password-generator: cannot write the password to standard output" << endl;
    }

    Pause();
    return written ? 0 : 1;
}

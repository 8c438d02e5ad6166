/* The floor for one run: a static C program that writes the same five lines
 * in one write and hands "pause" to /bin/sh the way password-generator does
 * on POSIX (standard error on the null device), then waits for it. */

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(void)
{
    static const char text[] = "Password Generator\n"
                               "By tamberwick (#530946)\n"
                               "Generating Password...\n"
                               "Password Generated.\n"
                               "Your password is: ZM7Hyt76CIS\n";
    char* argv[] = {"sh", "-c", "pause", 0};
    posix_spawn_file_actions_t actions;
    pid_t pid;
    int status;

    if (write(1, text, sizeof text - 1) != (ssize_t)(sizeof text - 1))
        return 1;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, "/bin/sh", &actions, 0, argv, environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return 0;
}

// Writes a fixed run of bytes to standard error, unchanged (binary mode), for
// the test of the wine launchers: a NUL, a byte that is not UTF-8, a line
// equal to one line of wine's FreeType notice, and a last line without a
// newline. A launcher must pass every one of them on as it came.

#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main()
{
    static const char bytes[] =
        "a\0b\xff\n"
        "use TrueType fonts please install a version of FreeType greater than\n"
        "end";
    if (_setmode(_fileno(stderr), _O_BINARY) == -1) {
        return 2;
    }
    const std::size_t size = sizeof bytes - 1;
    return std::fwrite(bytes, 1, size, stderr) == size && std::fflush(stderr) == 0 ? 0 : 1;
}

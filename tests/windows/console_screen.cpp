// console_screen: prints the text that stands in another program's console
// window, read from the console's screen buffer rather than from pixels.
//
// Usage: console_screen <program.exe> <text> <seconds>
//
// Waits up to <seconds> for a process named <program.exe> that start.exe
// started (the route a double-click takes), attaches to its console and reads
// the screen until one row holds <text>. Then it writes the rows from the top
// down to the cursor to standard output, one line each: rows above the cursor
// without their trailing blanks (a console cell cannot tell a written blank
// from an empty one), the cursor's row exactly up to the cursor. Exit status
// 0 when the text was seen; 1 when it was not, because the time ran out or the
// program ended first (the last screen read, if any, is written all the
// same), or when more than one such process runs; 2 on a usage error.
//
// Usage: console_screen --window
//
// Opens a hidden window of its own and closes it again: exit status 0 when it
// could, 3 when it could not (a wine without a display driver).
//
// A Windows console program; the tests run it under wine.

#include <windows.h>

#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace std;

namespace
{

// The processes that run now.
vector<PROCESSENTRY32> Processes()
{
    vector<PROCESSENTRY32> all;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) {
        return all;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snap, &entry); more != FALSE;
         more = Process32Next(snap, &entry)) {
        all.push_back(entry);
    }
    CloseHandle(snap);
    return all;
}

// The process ids of processes named `exeName` whose parent is start.exe.
vector<DWORD> FindStarted(const string& exeName)
{
    vector<DWORD> found;
    const vector<PROCESSENTRY32> all = Processes();
    for (const PROCESSENTRY32& child : all) {
        if (lstrcmpiA(child.szExeFile, exeName.c_str()) != 0) {
            continue;
        }
        for (const PROCESSENTRY32& parent : all) {
            if (parent.th32ProcessID == child.th32ParentProcessID &&
                lstrcmpiA(parent.szExeFile, "start.exe") == 0) {
                found.push_back(child.th32ProcessID);
            }
        }
    }
    return found;
}

// Whether this process can open a window.
bool CanOpenWindow()
{
    HWND window = CreateWindowExA(0,
                                  "STATIC",
                                  "console_screen",
                                  WS_POPUP,
                                  0,
                                  0,
                                  16,
                                  16,
                                  nullptr,
                                  nullptr,
                                  GetModuleHandleA(nullptr),
                                  nullptr);
    if (window == nullptr) {
        return false;
    }
    DestroyWindow(window);
    return true;
}

// The rows of the attached console from the top down to the cursor; false
// when the console cannot be read.
bool ReadScreen(vector<string>& rows)
{
    HANDLE out = CreateFileA("CONOUT$",
                             GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr,
                             OPEN_EXISTING,
                             0,
                             nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return false;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    bool ok = GetConsoleScreenBufferInfo(out, &info) != FALSE && info.dwSize.X > 0;
    rows.clear();
    for (SHORT y = 0; ok && y <= info.dwCursorPosition.Y; y++) {
        string row(static_cast<size_t>(info.dwSize.X), ' ');
        DWORD read = 0;
        const COORD at{0, y};
        ok = ReadConsoleOutputCharacterA(out, &row[0], static_cast<DWORD>(row.size()), at, &read) !=
             FALSE;
        row.resize(ok ? read : 0);
        if (y == info.dwCursorPosition.Y) {
            row.resize(static_cast<size_t>(info.dwCursorPosition.X));
        } else {
            row.erase(row.find_last_not_of(' ') + 1);
        }
        rows.push_back(row);
    }
    CloseHandle(out);
    return ok;
}

bool Holds(const vector<string>& rows, const string& text)
{
    return any_of(rows.begin(), rows.end(), [&text](const string& row) {
        return row.find(text) != string::npos;
    });
}

void Print(const vector<string>& rows)
{
    for (const string& row : rows) {
        (void)fputs(row.c_str(), stdout);
        (void)fputc('\n', stdout);
    }
    (void)fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && string(argv[1]) == "--window") {
        return CanOpenWindow() ? 0 : 3;
    }
    if (argc != 4) {
        (void)fputs("usage: console_screen <program.exe> <text> <seconds>\n"
                    "       console_screen --window\n",
                    stderr);
        return 2;
    }
    // Lines end in a bare newline, as the shell that reads them expects.
    (void)_setmode(_fileno(stdout), _O_BINARY);
    const string exeName = argv[1];
    const string text = argv[2];
    const DWORD limitMs = static_cast<DWORD>(strtoul(argv[3], nullptr, 10) * 1000UL);
    const DWORD startMs = GetTickCount();

    // Our own console, if any, is not the one to read.
    FreeConsole();
    HANDLE program = nullptr;
    vector<string> rows;
    string problem = "timed out: no process ";
    problem += exeName;
    problem += " started by start.exe";
    while (GetTickCount() - startMs < limitMs) {
        if (program == nullptr) {
            const vector<DWORD> pids = FindStarted(exeName);
            if (pids.size() > 1) {
                (void)fprintf(stderr,
                              "console_screen: more than one %s started by start.exe\n",
                              exeName.c_str());
                return 1;
            }
            if (pids.size() == 1) {
                program = OpenProcess(SYNCHRONIZE, FALSE, pids[0]);
                if (program != nullptr && AttachConsole(pids[0]) == FALSE) {
                    CloseHandle(program);
                    program = nullptr;
                }
            }
        }
        if (program != nullptr) {
            if (ReadScreen(rows) && Holds(rows, text)) {
                Print(rows);
                return 0;
            }
            // Staying attached would keep an ended program's console open.
            if (WaitForSingleObject(program, 0) == WAIT_OBJECT_0) {
                problem = exeName;
                problem += " ended before its console showed the text";
                break;
            }
            problem = "timed out: the console does not show the text";
        }
        Sleep(50);
    }
    Print(rows);
    (void)fprintf(stderr, "console_screen: %s: \"%s\"\n", problem.c_str(), text.c_str());
    return 1;
}

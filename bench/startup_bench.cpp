// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures start-up from outside, as a user sees it: the time from exec to a visible window
// named "Kinfile", under an X server of its own with a window manager. The floor is a bare
// Qt Widgets window (bare_window, a QApplication and one QLabel) built the same way, run
// alternately with Kinfile on an empty book and on a book of a million contacts.

#include "BenchSupport.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using namespace kinfile::bench;

constexpr double EmptyTarget = 1.2;
constexpr double MillionTarget = 1.3;
constexpr int WindowTimeoutMs = 30000;

// ---- Books ---------------------------------------------------------------------------------

// Contacts in random key order, as a book that grew by hand would hold them.
void fillBook(const QString& path, int count)
{
    static const char* const syllables[] = {"an",  "ber", "cal", "dor", "el",  "fin", "gar",
                                            "hol", "is",  "jen", "kel", "lor", "mar", "nor",
                                            "ol",  "per", "ros", "sul", "tor", "ven"};
    static const char* const cities[] = {"Springfield", "Riverside", "Franklin", "Greenville",
                                         "Bristol",     "Clinton",   "Fairview", "Salem"};
    Random random(0x5374617274ULL + static_cast<std::uint64_t>(count));
    auto word = [&](std::size_t parts) {
        std::string w;
        for (std::size_t i = 0; i < parts; ++i)
            w += syllables[random.below(std::size(syllables))];
        w[0] = static_cast<char>(w[0] - 'a' + 'A');
        return w;
    };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + random.below(10));
        return s;
    };

    auto db = kinfile::Database::open(path);
    sqlite3* h = db->handle();
    db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
    db->execute(QStringLiteral("PRAGMA cache_size=-262144"));
    db->execute(QStringLiteral("BEGIN"));
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_prepare_v2(h,
                                "INSERT OR IGNORE INTO Person (FName, MI, LName, Address, City, "
                                "State, Zip, Email, AC, DPhone, VPhone, Comments) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,NULL)",
                                -1, &insert, nullptr);
    if (rc != SQLITE_OK)
        kinfile::Database::fail(h, rc, QStringLiteral("preparing the insert"));
    int added = 0;
    while (added < count) {
        // A key that is there already is skipped; the loop makes up the count.
        const std::string values[11] = {word(2),
                                        std::string(1, static_cast<char>('A' + random.below(26))),
                                        word(2 + random.below(3)),
                                        std::to_string(1 + random.below(9999)) + " Main St",
                                        cities[random.below(std::size(cities))],
                                        "NY",
                                        digits(5),
                                        word(2) + "@example.com",
                                        std::to_string(200 + random.below(800)),
                                        digits(3) + '-' + digits(4),
                                        digits(3) + '-' + digits(4)};
        for (int i = 0; i < 11; ++i)
            sqlite3_bind_text(insert, i + 1, values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_STATIC);
        rc = sqlite3_step(insert);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(insert);
            kinfile::Database::fail(h, rc, QStringLiteral("adding a contact"));
        }
        added += sqlite3_changes(h);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db->execute(QStringLiteral("COMMIT"));
    db.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        fail("cannot write " + QFile::encodeName(path).toStdString() + " to the disk");
}

// Kinfile keeps its book beside itself: each book gets a folder with a copy of the program
// and of the files it reads there.
QString makeProgramFolder(const QString& binDir, const QString& folder, int contacts)
{
    if (!QDir().mkpath(folder))
        fail("cannot make " + folder.toStdString());
    const QDir bin(binDir);
    const QStringList wanted = {QStringLiteral("kinfile"), QStringLiteral("*.hlp"),
                                QStringLiteral("*.rpt"), QStringLiteral("*.so"),
                                QStringLiteral("*.so.*")};
    for (const QFileInfo& entry : bin.entryInfoList(wanted, QDir::Files)) {
        const QString target = folder + QLatin1Char('/') + entry.fileName();
        if (!QFile::copy(entry.filePath(), target))
            fail("cannot copy " + entry.filePath().toStdString());
    }
    kinfile::createContactBook(folder + QStringLiteral("/kinfile"));
    if (contacts > 0)
        fillBook(folder + QStringLiteral("/kinfile.mdb"), contacts);
    return folder + QStringLiteral("/kinfile");
}

// ---- Processes -----------------------------------------------------------------------------

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const QString& logFile)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray log = QFile::encodeName(logFile);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        fail("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

bool exited(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// The environment of every program started here: this one's, on the display given, with
// the xcb platform and settings kept in the temporary folder.
std::vector<std::string> childEnvironment(const std::string& display, const QString& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        static const char* const replaced[] = {
            "DISPLAY=",         "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
            "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",  "XDG_RUNTIME_DIR="};
        bool skip = false;
        for (const char* r : replaced)
            skip = skip || entry.rfind(r, 0) == 0;
        if (!skip)
            env.push_back(entry);
    }
    const std::string h = QFile::encodeName(home).toStdString();
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("XDG_CONFIG_HOME=" + h + "/config");
    env.push_back("XDG_CACHE_HOME=" + h + "/cache");
    env.push_back("XDG_RUNTIME_DIR=" + h + "/runtime");
    return env;
}

// The processor time a program has had so far, all its threads together: a figure that a
// loaded machine disturbs less than the time on the clock.
double cpuMsOf(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double ns = 0;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

struct Start
{
    double ms = 0;    // exec to the visible window
    double cpuMs = 0; // processor time the program had by then
};

// ---- The X server and the window watch -------------------------------------------------------

class Screen final
{
public:
    explicit Screen(const QString& home) : m_home(home)
    {
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        startServer();
        m_env = childEnvironment(m_display, home);
        connectToServer();
        m_wm = spawn({"openbox", "--sm-disable"}, m_env, home + QStringLiteral("/openbox.log"));
        waitForWindowManager();
    }
    ~Screen()
    {
        if (m_c)
            xcb_disconnect(m_c);
        stop(m_wm);
        stop(m_server);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Starts the program and returns the milliseconds until a window of it named "Kinfile",
    // other than a splash screen or a message box, is viewable; the program is stopped then.
    Start timeToWindow(const std::string& program, const QString& log)
    {
        drain();
        m_candidates.clear();
        const auto start = Clock::now();
        const pid_t pid = spawn({program}, m_env, log);
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        Start found{-1, 0};
        while (found.ms < 0) {
            if (msSince(start) > WindowTimeoutMs) {
                stop(pid);
                fail(program + " showed no window named Kinfile");
            }
            xcb_generic_event_t* event = xcb_poll_for_event(m_c);
            if (!event) {
                if (xcb_connection_has_error(m_c))
                    fail("the connection to the X server broke");
                if (exited(pid))
                    fail(program + " ended before its window showed");
                ::poll(&p, 1, 20);
                continue;
            }
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (e->parent == m_root && !e->override_redirect) {
                    m_candidates.push_back(e->window);
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(m_c, e->window, XCB_CW_EVENT_MASK, &mask);
                    xcb_flush(m_c);
                    if (isTheWindow(e->window, pid))
                        found = {msSince(start), cpuMsOf(pid)};
                }
            } else if (type == XCB_MAP_NOTIFY) {
                // The window manager maps its frame after the client: either map may be
                // the one that makes the window viewable.
                for (const xcb_window_t w : m_candidates) {
                    if (isTheWindow(w, pid)) {
                        found = {msSince(start), cpuMsOf(pid)};
                        break;
                    }
                }
            }
            std::free(event);
        }
        stop(pid);
        // The windows go when the program's connection closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return found;
    }

private:
    void startServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            fail("cannot make a pipe");
        m_server = ::fork();
        if (m_server < 0)
            fail("cannot fork");
        if (m_server == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string log =
                QFile::encodeName(m_home + QStringLiteral("/xvfb.log")).toStdString();
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char ch = 0;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        ::close(fds[0]);
        if (number.empty())
            fail("Xvfb did not start (is it installed?)");
        m_display = ":" + number;
    }

    void connectToServer()
    {
        m_c = xcb_connect(m_display.c_str(), nullptr);
        if (xcb_connection_has_error(m_c))
            fail("cannot connect to the X server " + m_display);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_netWmName = atom("_NET_WM_NAME");
        m_netWmPid = atom("_NET_WM_PID");
        m_windowType = atom("_NET_WM_WINDOW_TYPE");
        m_splashType = atom("_NET_WM_WINDOW_TYPE_SPLASH");
        m_dialogType = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        m_wmCheck = atom("_NET_SUPPORTING_WM_CHECK");
    }

    void waitForWindowManager()
    {
        const auto start = Clock::now();
        while (property(m_root, m_wmCheck).empty()) {
            if (msSince(start) > 10000)
                fail("openbox did not start (is it installed?)");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Let it settle before the first measure.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
            std::free(event);
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        if (!reply)
            fail(std::string("cannot intern ") + name);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }

    std::string property(xcb_window_t window, xcb_atom_t name)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        if (!reply)
            return {};
        std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return value;
    }

    bool isTheWindow(xcb_window_t window, pid_t pid)
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        if (!attributes)
            return false;
        const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            return false;
        std::string name = property(window, m_netWmName);
        if (name.empty())
            name = property(window, XCB_ATOM_WM_NAME);
        if (name != "Kinfile")
            return false;
        const std::string owner = property(window, m_netWmPid);
        if (owner.size() == sizeof(uint32_t)) {
            uint32_t p = 0;
            std::memcpy(&p, owner.data(), sizeof p);
            if (static_cast<pid_t>(p) != pid)
                return false;
        }
        const std::string types = property(window, m_windowType);
        for (std::size_t i = 0; i + sizeof(xcb_atom_t) <= types.size(); i += sizeof(xcb_atom_t)) {
            xcb_atom_t t = 0;
            std::memcpy(&t, types.data() + i, sizeof t);
            // The splash screen and a message box are named "Kinfile" too.
            if (t == m_splashType || t == m_dialogType)
                return false;
        }
        return true;
    }

    QString m_home;
    std::string m_display;
    std::vector<std::string> m_env;
    pid_t m_server = -1;
    pid_t m_wm = -1;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netWmName = 0, m_netWmPid = 0, m_windowType = 0, m_splashType = 0,
               m_dialogType = 0, m_wmCheck = 0;
    std::vector<xcb_window_t> m_candidates;
};

struct Program
{
    const char* label;
    std::string path;
    double target; // 0: the floor
    std::vector<double> ms;
    std::vector<double> cpuMs;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Start-up of Kinfile against a bare Qt window."));
    parser.addHelpOption();
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program."),
                                  QStringLiteral("n"), QStringLiteral("7"));
    QCommandLineOption contactsOption(QStringLiteral("contacts"),
                                      QStringLiteral("Contacts in the large book."),
                                      QStringLiteral("n"), QStringLiteral("1000000"));
    QCommandLineOption foldersOption(QStringLiteral("make-folders"),
                                     QStringLiteral("Only make the two program folders in <dir>, "
                                                    "to profile the program by hand."),
                                     QStringLiteral("dir"));
    parser.addOptions({runsOption, contactsOption, foldersOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int contacts = std::max(1, parser.value(contactsOption).toInt());

    try {
        const QString bin = QCoreApplication::applicationDirPath();
        if (parser.isSet(foldersOption)) {
            const QString out = parser.value(foldersOption);
            makeProgramFolder(bin, out + QStringLiteral("/empty"), 0);
            makeProgramFolder(bin, out + QStringLiteral("/large"), contacts);
            return 0;
        }
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-startup-XXXXXX"));
        if (!dir.isValid())
            fail("cannot make a temporary directory");

        std::fprintf(stderr, "generating %d contacts...", contacts);
        std::fflush(stderr);
        const auto made = Clock::now();
        const QString emptyProgram =
            makeProgramFolder(bin, dir.filePath(QStringLiteral("empty")), 0);
        const QString largeProgram =
            makeProgramFolder(bin, dir.filePath(QStringLiteral("large")), contacts);
        std::fprintf(stderr, " %.1f s; measuring...\n", msSince(made) / 1000.0);
        std::fflush(stderr);

        const std::string largeLabel =
            "Kinfile, " + QLocale(QLocale::English).toString(contacts).toStdString();
        std::vector<Program> programs = {
            {"bare window",
             QFile::encodeName(bin + QStringLiteral("/bare_window")).toStdString(),
             0,
             {},
             {}},
            {"Kinfile, empty book",
             QFile::encodeName(emptyProgram).toStdString(),
             EmptyTarget,
             {},
             {}},
            {largeLabel.c_str(),
             QFile::encodeName(largeProgram).toStdString(),
             MillionTarget,
             {},
             {}},
        };

        Screen screen(dir.filePath(QStringLiteral("home")));
        const QString log = dir.filePath(QStringLiteral("programs.log"));
        // One round unmeasured, to bring the programs and the books into the page cache.
        for (int round = -1; round < runs; ++round) {
            for (Program& p : programs) {
                const Start s = screen.timeToWindow(p.path, log);
                if (round >= 0) {
                    p.ms.push_back(s.ms);
                    p.cpuMs.push_back(s.cpuMs);
                }
            }
        }

        const double floorMs = median(programs.front().ms);
        const double floorCpuMs = median(programs.front().cpuMs);
        std::printf("\nStart-up: exec to a visible window named \"Kinfile\" (Xvfb, openbox), "
                    "programs run in turn,\nmedian of %d runs each. Floor: a QApplication and one "
                    "QLabel, same build.\nCPU: the program's processor time by then, all "
                    "threads (median); the target is on the clock.\n\n",
                    runs);
        std::printf("%-22s %9s %9s %9s %8s %8s %9s  %-8s %s\n", "program", "median ms", "min ms",
                    "max ms", "ratio", "CPU ms", "CPU ratio", "target", "result");
        Targets targets;
        for (const Program& p : programs) {
            const double m = median(p.ms);
            const auto [lo, hi] = std::minmax_element(p.ms.begin(), p.ms.end());
            const double ratio = floorMs > 0 ? m / floorMs : 0;
            char target[16] = "(floor)";
            if (p.target > 0)
                std::snprintf(target, sizeof target, "<= %.1fx", p.target);
            const char* result = p.target <= 0 ? Targets::None
                                 : contacts != 1000000 && p.target == MillionTarget
                                     ? Targets::None
                                     : targets.verdict(ratio <= p.target);
            const double cpu = median(p.cpuMs);
            std::printf("%-22s %9.1f %9.1f %9.1f %7.2fx %8.1f %8.2fx  %-8s %s\n", p.label, m, *lo,
                        *hi, ratio, cpu, floorCpuMs > 0 ? cpu / floorCpuMs : 0.0, target, result);
        }
        return targets.exitCode();
    } catch (const kinfile::StoreError& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
    }
    return 1;
}

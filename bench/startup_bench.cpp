// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures start-up from outside, as a user sees it: the time from exec to a visible window
// named "Kinfile", and on to the first paint of that window's own contents, under an X
// server of its own with a window manager. Until the program draws into its window, the
// window's area goes on showing what was there before: the splash screen, and the empty
// screen around it. The first paint is the first drawing into the window, as the server
// reports it, after which the window's pixels differ from those. The floor is a bare Qt
// Widgets window (bare_window, a QApplication and one QLabel) built the same way, run in turn
// with Kinfile on books of several sizes.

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
#include <xcb/damage.h>
#include <xcb/xcb.h>

// POSIX leaves it to the program to declare this variable; childEnvironment walks it to copy the
// entries that the started programs inherit.
extern char** environ;

namespace {

using namespace kinfile::bench;

// Targets on the clock, against the bare window: for the window to be mapped, and for its
// own contents to be painted.
constexpr double EmptyMapTarget = 1.2;
constexpr double BookMapTarget = 1.3;
constexpr double PaintTarget = 1.15;
// The limit for a single start. A program that shows no matching window by then ends the whole
// benchmark, since a missing time would make the medians meaningless.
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

    auto db = must(kinfile::Database::open(path));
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
    must(kinfile::createContactBook(folder + QStringLiteral("/kinfile")));
    if (contacts > 0)
        fillBook(folder + QStringLiteral("/kinfile.mdb"), contacts);
    return folder + QStringLiteral("/kinfile");
}

// ---- Processes -----------------------------------------------------------------------------

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const QString& logFile)
{
    // The pointers borrow the text of argv and env, which must stay unchanged until the spawn
    // returns. posix_spawnp wants non-const pointers for historical reasons and does not write
    // through them, and both lists must end in a null pointer.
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
    // The child carries these actions out in the order they are added: first the log becomes
    // standard output, then standard error is made a copy of it. The other way round, errors would
    // still go to this program's own output. O_APPEND lets successive starts share one log.
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // A name without a slash, such as "openbox", is looked up on the PATH; a full path is used as
    // it is. The call returns the error number itself and does not report through errno, hence
    // strerror(rc).
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        fail("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

void stop(pid_t pid)
{
    // The process members of Screen start at -1, and kill would take -1 as every process the user
    // may signal and 0 as the whole process group.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // Waiting removes the ended child from the process table and makes sure it is gone before the
    // next start is timed. The wait has no limit, so it relies on the program ending on SIGTERM.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

bool exited(pid_t pid)
{
    int status = 0;
    // WNOHANG makes this a look without a wait: 0 comes back while the child runs. Once it returns
    // true the child has been reaped and its number may be used again, so stop must not be called
    // on it afterwards.
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// The environment of every program started here: this one's, on the display given, with
// the xcb platform and settings kept in the temporary folder.
std::vector<std::string> childEnvironment(const std::string& display, const QString& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The trailing "=" is part of the test, so an entry matches by its full name. These
        // entries are dropped because a second one of the same name would leave it open which a
        // program sees. WAYLAND_DISPLAY gets no new value: the programs are to use X.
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
    // The kernel lists one folder per thread, and the first number in its schedstat is the time on
    // a processor in nanoseconds: "48200000 9100 57" adds 48.2 ms. A thread that ends between the
    // listing and the open is passed over. The process must still be running, so this has to come
    // before stop.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

struct Start
{
    double mapMs = -1;   // exec to the visible window
    double paintMs = -1; // exec to the first paint of the window's own contents
    double cpuMs = 0;    // processor time the program had by its first paint
};

// ---- The X server and the window watch -------------------------------------------------------

// What a window or the screen showed at a place: 32-bit pixels, rows top to bottom.
struct Picture
{
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    uint32_t at(int px, int py) const
    {
        return pixels[std::size_t(py - y) * std::size_t(width) + std::size_t(px - x)] & 0xFFFFFF;
    }
};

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
        useDamage();
        m_background = picture(m_root);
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
    // other than a splash screen or a message box, is viewable, and until the program first
    // draws into that window; the program is stopped then.
    Start timeToWindow(const std::string& program, const QString& log)
    {
        drain();
        m_candidates.clear();
        m_kinds.clear();
        m_splash = {};
        const auto start = Clock::now();
        const pid_t pid = spawn({program}, m_env, log);
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        Start found;
        while (found.mapMs < 0 || found.paintMs < 0) {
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
                    // Told of the first drawing into the window; the server frees the
                    // damage record with the window.
                    xcb_damage_create(m_c, xcb_generate_id(m_c), e->window,
                                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                    xcb_flush(m_c);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                // The window manager maps its frame after the client: either map may be
                // the one that makes the window viewable. The time is taken first, as the
                // questions to the server take time of their own.
                const double ms = msSince(start);
                for (const xcb_window_t w : m_candidates) {
                    if (found.mapMs < 0 && kindOf(w, pid) == Kind::TheWindow && isViewable(w)) {
                        found.mapMs = ms;
                        break;
                    }
                }
            } else if (type == m_damageNotify) {
                const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                const double ms = msSince(start);
                const Kind kind = kindOf(e->drawable, pid);
                if (kind == Kind::Splash) {
                    if (Picture drawn = picture(e->drawable); !drawn.pixels.empty())
                        m_splash = std::move(drawn);
                } else if (found.paintMs < 0 && kind == Kind::TheWindow &&
                           showsOwnPixels(e->drawable)) {
                    found.paintMs = ms;
                    found.cpuMs = cpuMsOf(pid);
                    // A window is mapped before anything can be drawn into it.
                    if (found.mapMs < 0)
                        found.mapMs = found.paintMs;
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
        // With -displayfd, Xvfb chooses a free display itself and writes its number to the pipe
        // once it is ready. One read thus gives both the number and the signal to go on, and the
        // benchmark cannot collide with a display in use.
        int fds[2];
        if (::pipe(fds) != 0)
            fail("cannot make a pipe");
        m_server = ::fork();
        if (m_server < 0)
            fail("cannot fork");
        // In the child: the write end of the pipe stays open across exec, and its number is passed
        // as text. If exec fails, the child leaves through _exit, so none of the parent's
        // destructors or buffered output run twice.
        if (m_server == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string log =
                QFile::encodeName(m_home + QStringLiteral("/xvfb.log")).toStdString();
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // The log is a convenience: if it cannot be opened, the server runs with the output it
            // inherited.
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has closed its own write end, so if Xvfb dies without a word the read returns
        // 0 and the loop ends with an empty number. With that end still open the read would wait
        // forever. "99" and a newline give the display ":99".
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
        // xcb_connect returns a connection object even when it fails, so the error has to be asked
        // for and a null test would not do.
        if (xcb_connection_has_error(m_c))
            fail("cannot connect to the X server " + m_display);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // This mask reports windows being created and mapped directly under the root. Any number
        // of clients may select it, so it does not compete with the window manager, which needs
        // the redirect mask that one client alone can hold.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        // Atom numbers are given out by the running server, so they are looked up once per
        // connection and cannot be constants.
        m_netWmName = atom("_NET_WM_NAME");
        m_netWmPid = atom("_NET_WM_PID");
        m_windowType = atom("_NET_WM_WINDOW_TYPE");
        m_splashType = atom("_NET_WM_WINDOW_TYPE_SPLASH");
        m_dialogType = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        m_wmCheck = atom("_NET_SUPPORTING_WM_CHECK");
    }

    void useDamage()
    {
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_c, xcb_damage_query_version(m_c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
    }

    void waitForWindowManager()
    {
        const auto start = Clock::now();
        // A window manager that follows the EWMH standard sets this property on the root window
        // once it is in charge. Programs started earlier would be shown without a frame and be
        // timed under other conditions.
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
        // Takes what has already arrived and does not wait for more.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
            std::free(event);
    }

    xcb_atom_t atom(const char* name)
    {
        // Sends the request and waits for its answer. The 0 means that an unknown name is created,
        // so asking before any other client has used the name still gives a valid atom.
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
        // The limit of 256 counts units of four bytes, so up to 1,024 bytes are read. A missing
        // property and a window that has gone both come back as an empty string, and callers need
        // not tell them apart.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        if (!reply)
            return {};
        // The value lies inside the reply, so it is copied out before the reply is freed. It may
        // hold binary data such as atoms, hence the explicit length.
        std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return value;
    }

    // What the window shows now, placed on the screen; no pixels when it cannot be read.
    Picture picture(xcb_window_t window)
    {
        Picture p;
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        if (!geometry)
            return p;
        p.width = geometry->width;
        p.height = geometry->height;
        std::free(geometry);
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr);
        if (!place)
            return p;
        p.x = place->dst_x;
        p.y = place->dst_y;
        std::free(place);
        xcb_get_image_reply_t* image =
            xcb_get_image_reply(m_c,
                                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              uint16_t(p.width), uint16_t(p.height), ~0u),
                                nullptr);
        if (!image)
            return p;
        const std::size_t count = std::size_t(p.width) * std::size_t(p.height);
        if (std::size_t(xcb_get_image_data_length(image)) == count * sizeof(uint32_t)) {
            p.pixels.resize(count);
            std::memcpy(p.pixels.data(), xcb_get_image_data(image), count * sizeof(uint32_t));
        }
        std::free(image);
        return p;
    }

    // True when a pixel of the window is neither the splash screen's nor the empty screen's
    // at its place: the program has drawn its own contents there.
    bool showsOwnPixels(xcb_window_t window)
    {
        const Picture now = picture(window);
        if (now.pixels.empty())
            return false;
        for (int y = now.y; y < now.y + now.height; ++y) {
            for (int x = now.x; x < now.x + now.width; ++x) {
                const uint32_t before = m_splash.contains(x, y)       ? m_splash.at(x, y)
                                        : m_background.contains(x, y) ? m_background.at(x, y)
                                                                      : 0;
                if (now.at(x, y) != before)
                    return true;
            }
        }
        return false;
    }

    enum class Kind
    {
        TheWindow, // named "Kinfile", of the program, neither a splash screen nor a message box
        Splash,    // the program's splash screen
        Other,
    };

    // What a window that has been mapped is, asked of the server once: its name, owner and
    // type are set before it is first mapped.
    Kind kindOf(xcb_window_t window, pid_t pid)
    {
        if (const auto known = m_kinds.find(window); known != m_kinds.end())
            return known->second;
        Kind kind = Kind::Other;
        std::string name = property(window, m_netWmName);
        if (name.empty())
            name = property(window, XCB_ATOM_WM_NAME);
        const std::string owner = property(window, m_netWmPid);
        uint32_t ownerPid = 0;
        if (owner.size() == sizeof ownerPid)
            std::memcpy(&ownerPid, owner.data(), sizeof ownerPid);
        if (name == "Kinfile" && (owner.empty() || static_cast<pid_t>(ownerPid) == pid)) {
            kind = Kind::TheWindow;
            const std::string types = property(window, m_windowType);
            for (std::size_t i = 0; i + sizeof(xcb_atom_t) <= types.size();
                 i += sizeof(xcb_atom_t)) {
                xcb_atom_t t = 0;
                std::memcpy(&t, types.data() + i, sizeof t);
                // The splash screen and a message box are named "Kinfile" too.
                if (t == m_splashType)
                    kind = Kind::Splash;
                else if (t == m_dialogType)
                    kind = Kind::Other;
            }
        }
        m_kinds[window] = kind;
        return kind;
    }

    bool isViewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        if (!attributes)
            return false;
        const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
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
    int m_damageNotify = -1;
    std::vector<xcb_window_t> m_candidates;
    std::map<xcb_window_t, Kind> m_kinds;
    Picture m_background; // the screen before any program
    Picture m_splash;     // the splash screen as last drawn
};

struct Program
{
    std::string label;
    std::string path;
    double mapTarget; // 0: the floor
    std::vector<double> mapMs;
    std::vector<double> paintMs;
    std::vector<double> cpuMs;
};

std::string spread(const std::vector<double>& values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return fixed(*lo, 1) + "-" + fixed(*hi, 1);
}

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
    const QCommandLineOption sizesOption = sizesOptionOf("0,10000,100000,1000000");
    QCommandLineOption foldersOption(QStringLiteral("make-folders"),
                                     QStringLiteral("Only make the program folders in <dir>, one "
                                                    "a book size, to profile the program by hand."),
                                     QStringLiteral("dir"));
    const QCommandLineOption noVerdict = noVerdictOption();
    parser.addOptions({runsOption, sizesOption, foldersOption, noVerdict});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    try {
        const std::vector<int> sizes = parseSizes(parser.value(sizesOption), 0);
        const QString bin = QCoreApplication::applicationDirPath();
        if (parser.isSet(foldersOption)) {
            const QString out = parser.value(foldersOption);
            for (const int size : sizes)
                makeProgramFolder(bin, out + QStringLiteral("/%1").arg(size), size);
            return 0;
        }
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-startup-XXXXXX"));
        if (!dir.isValid())
            fail("cannot make a temporary directory");

        std::vector<Program> programs = {
            {"bare window",
             QFile::encodeName(bin + QStringLiteral("/bare_window")).toStdString(),
             0,
             {},
             {},
             {}}};
        for (const int size : sizes) {
            std::fprintf(stderr, "generating %d contacts...", size);
            std::fflush(stderr);
            const auto made = Clock::now();
            const QString program =
                makeProgramFolder(bin, dir.filePath(QStringLiteral("book-%1").arg(size)), size);
            std::fprintf(stderr, " %.1f s\n", msSince(made) / 1000.0);
            const std::string label =
                size == 0 ? std::string("Kinfile, empty book")
                          : "Kinfile, " + QLocale(QLocale::English).toString(size).toStdString();
            programs.push_back({label,
                                QFile::encodeName(program).toStdString(),
                                size == 0 ? EmptyMapTarget : BookMapTarget,
                                {},
                                {},
                                {}});
        }
        std::fprintf(stderr, "measuring...\n");

        Screen screen(dir.filePath(QStringLiteral("home")));
        const QString log = dir.filePath(QStringLiteral("programs.log"));
        // One round unmeasured, to bring the programs and the books into the page cache.
        for (int round = -1; round < runs; ++round) {
            for (Program& p : programs) {
                const Start s = screen.timeToWindow(p.path, log);
                if (round >= 0) {
                    p.mapMs.push_back(s.mapMs);
                    p.paintMs.push_back(s.paintMs);
                    p.cpuMs.push_back(s.cpuMs);
                }
            }
        }

        const Program& floor = programs.front();
        const double floorMapMs = median(floor.mapMs);
        const double floorPaintMs = median(floor.paintMs);
        const double floorCpuMs = median(floor.cpuMs);
        std::printf(
            "\nStart-up: exec to a visible window named \"Kinfile\" (map), and to the first "
            "paint of\nits own contents (paint), under Xvfb and openbox; programs run in turn, "
            "median of %d\nruns each, min-max beside. Floor: a QApplication and one QLabel, same "
            "build. CPU: the\nprogram's processor time by its first paint, all threads; the "
            "targets are on the clock:\nmap within %.1fx (empty book) or %.1fx, paint within "
            "%.2fx.\n\n",
            runs, EmptyMapTarget, BookMapTarget, PaintTarget);
        Targets targets;
        const Table table({{"program", 22, true},
                           {"map ms", 7},
                           {"min-max", 11},
                           {"ratio", 6},
                           {"paint ms", 8},
                           {"min-max", 11},
                           {"ratio", 6},
                           {"CPU ms", 7},
                           {"ratio", 6},
                           {"result", 0, true}});
        table.printHeader();
        for (const Program& p : programs) {
            const double map = median(p.mapMs);
            const double paint = median(p.paintMs);
            const double cpu = median(p.cpuMs);
            const char* result = p.mapTarget <= 0
                                     ? "(floor)"
                                     : targets.verdict(map <= p.mapTarget * floorMapMs &&
                                                       paint <= PaintTarget * floorPaintMs);
            table.printRow({p.label, fixed(map, 1), spread(p.mapMs), times(map, floorMapMs, 2),
                            fixed(paint, 1), spread(p.paintMs), times(paint, floorPaintMs, 2),
                            fixed(cpu, 1), times(cpu, floorCpuMs, 2), result});
        }
        return parser.isSet(noVerdict) ? 0 : targets.exitCode();
    } catch (const kinfile::StoreError& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
    }
    return 1;
}

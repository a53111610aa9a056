#include "Shell.h"

#include "CreateContactDatabase.h"
#include "Splash.h"
#include "contacts/frmKinfile.h"

#include <QApplication>
#include <QFileInfo>

namespace kinfile {

Shell::Shell(const Environment& env, QObject* parent) : QObject(parent), m_env(env) {}

Shell::~Shell()
{
    delete m_contacts;
}

bool Shell::Main()
{
    // 1. The database file lies in the program's directory.
    m_state.DatabasePath = m_env.programDir + QStringLiteral("/kinfile.mdb");

    // 2. The splash screen, without waiting for it.
    Splash splash;
    splash.show();
    QApplication::processEvents();

    // 3. A new, empty book when there is none. A file that is there is never touched here.
    if (!QFileInfo::exists(m_state.DatabasePath) && !QFileInfo(m_state.DatabasePath).isSymLink()) {
        if (!CreateContactDatabase(m_env))
            return false;
    }

    // 4. The contact window loads, and the record store opens the file.
    m_contacts = new frmKinfile(m_env, m_state);
    wireDialer();
    wireReports();
    wireAbout();
    m_contacts->openDatabase();

    // 5. Shown without waiting.
    m_contacts->show();
    m_contacts->activateWindow();

    // 6. The splash screen goes when this returns.
    splash.close();
    return true;
}

void Shell::wireDialer()
{
    // Tools, Dialer Setup and Tools, Dial Phone Number.
}

void Shell::wireReports()
{
    // File, Print Reports...
}

void Shell::wireAbout()
{
    // Help, About.
}

} // namespace kinfile

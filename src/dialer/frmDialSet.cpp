// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmDialSet.h"

#include "DialerSettings.h"
#include "ui/FormSetup.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <utility>

namespace kinfile {

frmDialSet::frmDialSet(const Environment& env, AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), m_env(env), m_state(state)
{
    setUpForm(*this, QStringLiteral("frmDialSet"), tr("Kinfile: Dialer Setup"));
    resize(twips(3585), twips(2400));
    move(twips(1140), twips(1485));

    fraPort = new QGroupBox(tr("Com Port"), this);
    fraPort->setObjectName(QStringLiteral("fraPort"));
    fraPort->setGeometry(twipsRect(120, 240, 1335, 1935));
    auto* ports = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* opt = new QRadioButton(QStringLiteral("Com%1").arg(i + 1), fraPort);
        opt->setObjectName(QStringLiteral("optPort_%1").arg(i));
        opt->setGeometry(twipsRect(240, 360 + 360 * i, 975, 255));
        ports->addButton(opt, i);
        optPort[static_cast<std::size_t>(i)] = opt;
    }
    optPort[0]->setChecked(true);
    // A selection made by the program counts as a click, as the port must follow it.
    connect(ports, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optPort_Click(id);
    });

    lblBaud = new QLabel(tr("Port Speed(BPS)"), this);
    lblBaud->setObjectName(QStringLiteral("lblBaud"));
    lblBaud->setTextFormat(Qt::PlainText);
    lblBaud->setAlignment(Qt::AlignCenter);
    lblBaud->move(twips(1680), twips(240));
    lblBaud->adjustSize();

    cboBPS = new QComboBox(this);
    cboBPS->setObjectName(QStringLiteral("cboBPS"));
    cboBPS->setEditable(true);
    // Enter in the text part must not add what was typed to the list.
    cboBPS->setInsertPolicy(QComboBox::NoInsert);
    cboBPS->setGeometry(twipsRect(1680, 480, 1695, 315));
    // Read by a screen reader under its caption, the typing part of the box too.
    lblBaud->setBuddy(cboBPS);
    cboBPS->setAccessibleName(lblBaud->text());
    cboBPS->lineEdit()->setAccessibleName(lblBaud->text());
    connect(cboBPS, &QComboBox::activated, this, [this] { cboBPS_Click(); });

    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twipsRect(2160, top, 975, 495));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", tr("OK"), 1080);
    cmdCancel = button("cmdCancel", tr("Cancel"), 1800);
    connect(cmdOK, &QPushButton::clicked, this, &frmDialSet::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDialSet::cmdCancel_Click);

    setTabChain({cboBPS, optPort[0], optPort[1], optPort[2], optPort[3], cmdOK, cmdCancel});
    cboBPS->setFocus();

    Form_Load();
}

frmDialSet::~frmDialSet() = default;

void frmDialSet::Form_Load()
{
    cboBPS->addItems(DialerSettings::speedList());

    m_state.DialerPort = DialerSettings::readPort(*m_env.settings);
    if (const std::optional<int> port = DialerSettings::portNumber(m_state.DialerPort)) {
        optPort[static_cast<std::size_t>(*port - 1)]->setChecked(true);
        optPort_Click(*port - 1);
    } else {
        const QString stored = m_state.DialerPort;
        optPort[0]->setChecked(true);
        optPort_Click(0);
        m_loadFaults.append(tr("The stored dialer port \"%1\" is not valid: it must be 1 to 4. "
                               "Com1 is selected instead.")
                                .arg(DialerSettings::quoted(stored)));
    }

    m_state.DialerSpeed = DialerSettings::readSpeed(*m_env.settings);
    // A stored speed the list lacks is shown and kept when it is a speed at all; one that is
    // no speed (damaged settings) is reported, and the default shown instead.
    if (!DialerSettings::storedSpeed(m_state.DialerSpeed)) {
        const QString stored = m_state.DialerSpeed;
        m_state.DialerSpeed = QStringLiteral("300");
        m_loadFaults.append(tr("The stored dialer speed \"%1\" is not valid: it must be a whole "
                               "number of bits per second. 300 is shown instead.")
                                .arg(DialerSettings::quoted(stored)));
    }
    const int listed = cboBPS->findText(m_state.DialerSpeed);
    if (listed >= 0)
        cboBPS->setCurrentIndex(listed);
    cboBPS->setEditText(m_state.DialerSpeed);
}

void frmDialSet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loadFaults.isEmpty())
        return;
    // Told over the window they are about, once it is drawn, rather than before it appears.
    QTimer::singleShot(0, this, [this] {
        const QStringList faults = std::exchange(m_loadFaults, {});
        for (const QString& text : faults)
            m_env.messages->showOver(this, text, MessageStyle::Exclamation);
    });
}

void frmDialSet::optPort_Click(int index)
{
    m_state.DialerPort = QString::number(index + 1);
}

void frmDialSet::cboBPS_Click()
{
    m_state.DialerSpeed = cboBPS->currentText();
}

void frmDialSet::cmdOK_Click()
{
    // A speed that was read or chosen from the list is kept as it stands; one typed into
    // the box is taken when it is a speed at all.
    const QString shown = cboBPS->currentText();
    if (shown != m_state.DialerSpeed) {
        const std::optional<QString> typed = DialerSettings::typedSpeed(shown);
        if (!typed) {
            m_env.messages->showOver(
                this,
                tr("\"%1\" is not a port speed. Type a whole number of bits per "
                   "second from 1 to %2, or choose a speed from the list.")
                    .arg(DialerSettings::quoted(shown))
                    .arg(DialerSettings::HighestTypedSpeed),
                MessageStyle::Exclamation);
            cboBPS->setFocus();
            return;
        }
        m_state.DialerSpeed = *typed;
    }

    if (const Result<void> written =
            DialerSettings::write(*m_env.settings, m_state.DialerPort, m_state.DialerSpeed);
        !written) {
        m_env.messages->showOver(this, written.errorText(), MessageStyle::Critical);
        return;
    }
    close();
}

void frmDialSet::cmdCancel_Click()
{
    close();
}

} // namespace kinfile

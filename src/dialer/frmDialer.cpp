// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frmDialer.h"

#include "DialerSettings.h"
#include "LineSettings.h"
#include "ModemAnswer.h"
#include "NumberComposition.h"
#include "SerialPort.h"
#include "SerialPortFactory.h"
#include "ThreeStateCheckBox.h"
#include "ui/Fonts.h"
#include "ui/FormSetup.h"
#include "ui/MessageService.h"
#include "ui/Twips.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kinfile {

// Shows a record's voice and data numbers with the chosen prefixes, dials one through the modem
// and shows the modem's answer to a check. composed builds the numbers from m_state, and
// showNumbers puts them on the options and keeps m_state.DialNumber in step, so a change of box or
// record has to end there. The check and the dialing share m_port, and each opens it and closes it
// again. startModemCheck begins a check; a complete answer, the timer or a press of Dial ends it
// through endModemCheck. Form_Load comes last in the constructor because it uses the widgets.
frmDialer::frmDialer(const Environment& env, AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_env(env), m_state(state)
{
    setUpForm(*this, QStringLiteral("frmDialer"), tr("Kinfile: Dialer"));
    setFixedSize(twips(3390), twips(4500));
    move(twips(1140), twips(1485));

    chkUse1 = new QCheckBox(tr("Long Distance (prefix with a 1)"), this);
    chkUse1->setObjectName(QStringLiteral("chkUse1"));
    chkUse1->setGeometry(twipsRect(120, 240, 2775, 195));
    // clicked follows the user's clicks and not setChecked, so Form_Load can set the box without
    // running the handler.
    connect(chkUse1, &QCheckBox::clicked, this, &frmDialer::chkUse1_Click);

    chkAC = new ThreeStateCheckBox(tr("Use Area Code"), this);
    chkAC->setObjectName(QStringLiteral("chkAC"));
    chkAC->setGeometry(twipsRect(120, 720, 2055, 255));
    connect(chkAC, &QCheckBox::clicked, this, &frmDialer::chkAC_Click);

    fraNumber = new QGroupBox(tr("Number to Dial"), this);
    fraNumber->setObjectName(QStringLiteral("fraNumber"));
    fraNumber->setGeometry(twipsRect(120, 1320, 3135, 1215));
    auto* numbers = new QButtonGroup(this);
    // Replaced by the numbers themselves before the window is first drawn.
    static const char* const captions[] = {QT_TR_NOOP("Voice"), QT_TR_NOOP("Data")};
    for (int i = 0; i < 2; ++i) {
        auto* opt = new QRadioButton(tr(captions[i]), fraNumber);
        opt->setObjectName(QStringLiteral("optDialNum_%1").arg(i));
        opt->setGeometry(twipsRect(120, 360 + 360 * i, 2895, 255));
        numbers->addButton(opt, i);
        optDialNum[static_cast<std::size_t>(i)] = opt;
    }
    // The ids are the loop's indexes, so the handler gets 0 for the voice number and 1 for the
    // data number.
    connect(numbers, &QButtonGroup::idClicked, this, &frmDialer::optDialNum_Click);

    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twipsRect(left, 2760, 1215, 495));
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdDial = button("cmdDial", tr("Dial"), 120);
    cmdCancel = button("cmdCancel", tr("Cancel"), 2040);
    connect(cmdDial, &QPushButton::clicked, this, &frmDialer::cmdDial_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDialer::cmdCancel_Click);

    lblModem = new QLabel(tr("Modem Messages"), this);
    lblModem->setObjectName(QStringLiteral("lblModem"));
    lblModem->setTextFormat(Qt::PlainText);
    lblModem->move(twips(240), twips(3480));
    lblModem->adjustSize();

    // Shows what a device sent: never taken as markup.
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setTextInteractionFlags(Qt::NoTextInteraction);
    lblMsg->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblMsg->setLineWidth(1);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMsg->setMargin(2);
    lblMsg->setAutoFillBackground(true);
    QPalette pal = lblMsg->palette();
    pal.setColor(QPalette::Window, Colors::White);
    pal.setColor(QPalette::WindowText, Colors::Black);
    lblMsg->setPalette(pal);
    lblMsg->setFont(msSansSerif(8.25, false));
    lblMsg->setGeometry(twipsRect(240, 3840, 2895, 375));

    // Each call places its second widget right after its first, so the pairs must overlap in this
    // order to form one chain.
    setTabOrder(cmdDial, cmdCancel);
    setTabOrder(cmdCancel, optDialNum[0]);
    setTabOrder(optDialNum[0], optDialNum[1]);
    setTabOrder(optDialNum[1], chkUse1);
    setTabOrder(chkUse1, chkAC);
    cmdDial->setFocus();

    // One timeout ends one check; startModemCheck starts the timer again for the next.
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(AnswerWaitMs);
    connect(&m_answerTimer, &QTimer::timeout, this, &frmDialer::endModemCheck);

    Form_Load();
}

frmDialer::~frmDialer() = default;

void frmDialer::Form_Load()
{
    m_state.DialerPort = DialerSettings::readPort(*m_env.settings);
    m_state.DialerSpeed = DialerSettings::readSpeed(*m_env.settings);

    m_port = m_env.moduleServices.get<SerialPortFactory>()->create();
    connect(m_port.get(), &SerialPort::received, this, &frmDialer::answerArrived);
    // A bad entry is not reported yet: the port object keeps its number 1, and openPort refuses
    // the entry before anything is opened.
    if (const std::optional<int> port = DialerSettings::portNumber(m_state.DialerPort))
        m_port->setCommPort(*port);
    // The speed goes in unchecked; openPort tests it too.
    m_port->setSettings(dialerLineSettings(m_state.DialerSpeed));

    // Both boxes are set before showNumbers, because composed reads them.
    chkUse1->setChecked(false);
    chkAC->setValue(ThreeStateCheckBox::Grayed);
    showNumbers();

    // The modem is asked once the window is up, so a failure is told over it.
    QTimer::singleShot(0, this, &frmDialer::startModemCheck);
}

void frmDialer::chkUse1_Click()
{
    // Either way a check made earlier in the area code box is lost, so the user has to check it
    // again after each click on long distance.
    chkAC->setValue(chkUse1->isChecked() ? ThreeStateCheckBox::Unchecked
                                         : ThreeStateCheckBox::Grayed);
    showNumbers();
}

void frmDialer::chkAC_Click()
{
    showNumbers();
}

void frmDialer::optDialNum_Click(int index)
{
    // Remembered so that showNumbers can rebuild DialNumber when a box or the record changes
    // later.
    m_chosen = index;
    m_state.DialNumber = composed(index);
}

QString frmDialer::composed(int index) const
{
    // Always from the record's own numbers, which the contact window keeps current.
    const bool longDistance = chkUse1->isChecked();
    // Grayed counts as no: only a checked box adds the area code.
    const bool useAreaCode = chkAC->value() == ThreeStateCheckBox::Checked;
    if (index == 0)
        return ComposeNumber(m_state.VoicePhone, m_state.AreaCode, NumberKind::Voice, longDistance,
                             useAreaCode);
    return ComposeNumber(m_state.DataPhone, m_state.AreaCode, NumberKind::Data, longDistance,
                         useAreaCode);
}

void frmDialer::showNumbers()
{
    // QT_TR_NOOP only marks the texts for translation; tr looks them up below each time they are
    // used.
    static const char* const heardAs[] = {QT_TR_NOOP("Voice phone number to dial"),
                                          QT_TR_NOOP("Data phone number to dial")};
    for (int i = 0; i < 2; ++i) {
        QRadioButton* option = optDialNum[static_cast<std::size_t>(i)];
        option->setText(composed(i));
        // The option shows the number alone: a screen reader says which number it is too.
        option->setAccessibleName(
            composed(i).trimmed().isEmpty()
                ? tr(heardAs[i])
                : QStringLiteral("%1, %2").arg(tr(heardAs[i]), composed(i).trimmed()));
    }
    // The number dialed is the one the chosen option shows.
    if (m_chosen >= 0)
        m_state.DialNumber = composed(m_chosen);
}

void frmDialer::recordMoved()
{
    // The chosen option stays chosen, so DialNumber becomes the new record's number of the same
    // kind.
    showNumbers();
}

void frmDialer::cmdDial_Click()
{
    if (m_chosen < 0) {
        m_env.messages->showOver(this, tr("Choose the number to dial first."),
                                 MessageStyle::Exclamation);
        return;
    }
    // A copy, so that the number tested below is also the one sent.
    const QString number = m_state.DialNumber;
    if (number.isEmpty()) {
        m_env.messages->showOver(this, tr("The chosen number is empty. Choose a number to dial."),
                                 MessageStyle::Exclamation);
        return;
    }
    // What passes is plain ASCII, so toLatin1 below loses no character.
    if (!isDialable(number)) {
        m_env.messages->showOver(
            this,
            tr("The number \"%1\" cannot be dialed: a number to dial may hold only "
               "digits, spaces and the signs - ( ) . , * #.")
                .arg(number),
            MessageStyle::Exclamation);
        return;
    }

    // A running check holds the port open, and setPortOpen fails on an open port. Ending the check
    // closes it and shows what has arrived so far.
    if (awaitingAnswer())
        endModemCheck();
    // openPort has already told the user why it failed.
    if (!openPort())
        return;
    // ATDT is the modem command for tone dialing, and the carriage return ends it: "1-555-1234" is
    // sent as "ATDT1-555-1234" and a CR.
    if (const Result<void> sent = m_port->setOutput(QByteArray("ATDT") + number.toLatin1() + '\r');
        !sent) {
        reportPortFailure(sent.errorText());
        return;
    }
    m_env.messages->showOver(this, tr("Pick up the Phone!"), MessageStyle::OkOnly);
    m_port->close();
}

void frmDialer::cmdCancel_Click()
{
    close();
}

void frmDialer::startModemCheck()
{
    if (!openPort())
        return;
    // Text from an earlier check could otherwise make the new answer look complete at once.
    m_answer.clear();
    // ATH tells the modem to hang up, which draws an answer without dialing anything.
    if (const Result<void> sent = m_port->setOutput(QByteArrayLiteral("ATH\r")); !sent) {
        reportPortFailure(sent.errorText());
        return;
    }
    // Started only once the command is out, so a failed send leaves no timeout to come.
    m_answerTimer.start();
}

void frmDialer::answerArrived()
{
    if (!awaitingAnswer())
        return;
    // An answer may come in pieces, such as "O" and then "K" with its line end, so the pieces are
    // gathered and judged together.
    m_answer += m_port->input();
    if (modemAnswerComplete(m_answer))
        endModemCheck();
}

void frmDialer::endModemCheck()
{
    // Stopped first, so that the timeout cannot end the same check again.
    m_answerTimer.stop();
    // The last bytes are taken before closing, as input gives nothing on a closed port.
    m_answer += m_port->input();
    m_port->close();
    // A modem that echoes the command may send "ATH", CR, CR, LF, "OK", CR, LF, which is shown as
    // "ATH OK".
    const QString text = modemAnswerText(m_answer);
    lblMsg->setText(text.isEmpty() ? tr("No answer from the modem.") : text);
}

bool frmDialer::openPort()
{
    const auto refuse = [this](const QString& text) {
        m_env.messages->showOver(this, text, MessageStyle::Critical);
        return false;
    };
    if (!DialerSettings::portNumber(m_state.DialerPort))
        return refuse(tr("The stored dialer port \"%1\" is not valid: it must be 1 to 4. "
                         "Choose the port in Tools, Dialer Setup.")
                          .arg(DialerSettings::quoted(m_state.DialerPort)));
    // The first test judges the stored entry, the second the text that setPortOpen will parse, so
    // a bad speed is reported here as a speed and not as invalid line settings.
    if (!DialerSettings::storedSpeed(m_state.DialerSpeed) || !parseLineSettings(m_port->settings()))
        return refuse(tr("The stored port speed \"%1\" is not valid. Choose the "
                         "speed in Tools, Dialer Setup.")
                          .arg(DialerSettings::quoted(m_state.DialerSpeed)));
    if (const Result<void> opened = m_port->setPortOpen(true); !opened) {
        reportPortFailure(opened.errorText());
        return false;
    }
    return true;
}

void frmDialer::reportPortFailure(const QString& reason)
{
    // The port is released before the message appears; close does nothing when a failed call has
    // closed it already.
    m_port->close();
    // Device and reason go in through one arg call, so a "%3" within the device name would not be
    // replaced by the reason.
    m_env.messages->showOver(this,
                             //: %1 is the port's number, %2 its device, %3 the reason.
                             tr("Com%1 (%2) could not be used: %3.")
                                 .arg(m_port->commPort())
                                 .arg(m_port->deviceName(), reason),
                             MessageStyle::Critical);
}

} // namespace kinfile

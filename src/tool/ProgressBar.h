// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace kinfile {

// The bar a long run draws on standard error, "[#####.....]  50%", redrawn in place. Only on
// a terminal, and only once the run has taken `delayMs`: a short run or one whose messages
// go to a file or a pipe shows nothing but its messages.
class ProgressBar final
{
public:
    static constexpr int Width = 40;

    ProgressBar(std::FILE* stream, bool terminal, int delayMs = 1000)
        : m_stream(stream), m_terminal(terminal), m_delayMs(delayMs)
    {
    }
    // Draws on `stream` when it is a terminal.
    static ProgressBar forStream(std::FILE* stream)
    {
        return ProgressBar(stream, isatty(fileno(stream)) == 1);
    }

    bool isTerminal() const { return m_terminal; }

    void show(qint64 done, qint64 total)
    {
        if (!m_terminal || total <= 0)
            return;
        if (!m_clock.isValid())
            m_clock.start();
        if (m_clock.elapsed() < m_delayMs)
            return;
        const int filled = int(std::clamp<qint64>(done * Width / total, 0, Width));
        const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
        std::fprintf(m_stream, "\r[%s%s] %3d%%", QByteArray(filled, '#').constData(),
                     QByteArray(Width - filled, '.').constData(), percent);
        std::fflush(m_stream);
        m_shown = true;
    }
    // Blanks the bar, so that a message can take its line.
    void clear()
    {
        if (m_shown) {
            std::fprintf(m_stream, "\r%*s\r", Width + 8, "");
            std::fflush(m_stream);
            m_shown = false;
        }
    }

private:
    std::FILE* m_stream;
    bool m_terminal;
    int m_delayMs;
    bool m_shown = false;
    QElapsedTimer m_clock;
};

} // namespace kinfile

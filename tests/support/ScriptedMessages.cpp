#include "ScriptedMessages.h"

#include <QStringList>

namespace kinfile::test {

int ScriptedMessages::show(const QString& text, int style)
{
    return showOver(nullptr, text, style);
}

int ScriptedMessages::showOver(QWidget* owner, const QString& text, int style)
{
    m_shown.append({text, style, owner, QString()});
    return answer(style);
}

int ScriptedMessages::showDetailed(const QString& text, const QString& details, int style)
{
    m_shown.append({text, style, nullptr, details});
    return answer(style);
}

int ScriptedMessages::answer(int style)
{
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return (style & 0x7) == MessageStyle::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out.append(s.text);
    return out;
}

} // namespace kinfile::test

#include "QVFilterUserInterface.h"

#include <cstdio>

namespace qvfilter {

void QVFilterUserInterface::showAlert(const std::string& message, const std::string& informativeText,
                                      const std::string& button)
{
    std::fprintf(stderr, "[%s] %s [%s]\n", message.c_str(), informativeText.c_str(), button.c_str());
}

void QVFilterUserInterface::showStatus(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
}

void QVFilterUserInterface::hideStatus(const std::string& title) { std::fprintf(stderr, "[%s] done\n", title.c_str()); }

QVFilterUserInterface& QVFilterUserInterface::shared()
{
    static auto* ui = new QVFilterUserInterface;
    return *ui;
}

} // namespace qvfilter

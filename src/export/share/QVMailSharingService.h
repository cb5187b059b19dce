#pragma once

#include "export/share/QVSharingService.h"

#include <functional>

// Mail: the desktop portal's e-mail request over the session bus, with the
// files handed over as descriptors; without a portal, xdg-email started with
// an argument list (its mail client reads the files later). A failure of
// both is reported as an error.
class QVMailSharingService : public QVSharingService {
public:
    // Starts a program with arguments, true when it started. Tests hand in
    // a recorder; the default starts it detached.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    // Asks the portal; true when it accepted the request. Null: the session
    // bus's portal.
    using PortalCall = std::function<bool(const QStringList& items, const QString& text)>;

    explicit QVMailSharingService(Launcher launcher = {}, PortalCall portal = {});

    QString name() const override;
    bool canPerformWithItems(const QStringList& items) const override;
    void performWithItems(const QStringList& items, const QString& text, Completion completion) override;

    // The fallback's arguments: one --attach per file, the text as body.
    static QStringList xdgEmailArguments(const QStringList& items, const QString& text);
    static bool composeThroughPortal(const QStringList& items, const QString& text);

private:
    Launcher m_launcher;
    PortalCall m_portal;
};

// A service this machine has no way of performing (Flickr, Facebook, Twitter).
class QVUnavailableSharingService : public QVSharingService {
public:
    explicit QVUnavailableSharingService(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    bool canPerformWithItems(const QStringList&) const override { return false; }
    void performWithItems(const QStringList& items, const QString& text, Completion completion) override;

private:
    QString m_name;
};

#pragma once

#include "foundation/QVError.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One way of handing files to another program or service. Main thread.
class QVSharingService {
public:
    // error: nothing was shared (the user is told by the service where it
    // can). itemsReadLater: the service hands the files to a program that
    // reads them after this call, so they must stay until the application
    // quits; otherwise they may be removed once the completion has run.
    using Completion = std::function<void(std::optional<QVError> error, bool itemsReadLater)>;

    virtual ~QVSharingService() = default;
    virtual QString name() const = 0;
    // False for a service this machine cannot perform at all.
    virtual bool canPerformWithItems(const QStringList& items) const = 0;
    virtual QIcon image() const { return QIcon(); }
    // Completion exactly once, on the main thread, possibly before returning.
    virtual void performWithItems(const QStringList& items, const QString& text, Completion completion) = 0;
};

// The sharing services by name.
class QVSharingServiceRegistry {
public:
    virtual ~QVSharingServiceRegistry() = default;
    // Null for an unknown name.
    virtual std::shared_ptr<QVSharingService> serviceNamed(const QString& name) const = 0;

    // This machine's services: Mail through the desktop; Flickr, Facebook and
    // Twitter unavailable. Tests install their own registry.
    static QVSharingServiceRegistry& shared();
    static void setShared(std::shared_ptr<QVSharingServiceRegistry> registry);
};

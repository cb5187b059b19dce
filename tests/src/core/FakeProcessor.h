/*
 * Gives tests a processor that does no image work: queries answer with null or empty values, and
 * four clean-up methods append a tag to one list. A test puts the object where the code under test
 * keeps its processors, triggers the clean-up, then compares the list to see which calls arrived
 * and in what order.
 */
#pragma once

#include "vexa/QVImageProcessorProtocol.h"

#include <QStringList>

// Counts the clean-up calls; everything else is unused here.
class CountingProcessor : public QVVantorelImageProcessorProtocol {
public:
    QStringList calls;
    void setNotify(bool) override {}
    void setLocalCacheDisabled(bool) override {}
    void setProcessorCacheEnabled(bool) override {}
    QVLayerRef createLayer() override { return nullptr; }
    QVLayerRef initialLayer() const override { return nullptr; }
    QVLayerList layers() const override { return {}; }
    void removeLayer(const QVLayerRef&) override {}
    QVLayerRef applyPresetWithLayers(const QVLayerList&, const QString&, const QVLayerRef& on) override { return on; }
    std::shared_ptr<QVHistoryManagerProtocol> historyManager() const override { return nullptr; }
    // The completion is dropped without being called, as in the other load and process methods, so
    // code that waits for an image from this object would not get one.
    void loadImageAtURL(const QString&, const QSizeF&, ImageCompletion) override {}
    void loadImageAtURL(const QString&, const QSizeF&, const std::shared_ptr<QVCancelFlagWrapper>&,
                        ImageCompletion) override {}
    QSizeF canvasSize() const override { return {}; }
    bool hasFaces() const override { return false; }
    void setExportMode(bool) override {}
    void processImageRect(const QRectF&, const QSizeF&, ImageCompletion) override {}
    void processImageWithParams(const QVIPProcessParams&, ImageCompletion) override {}
    void cancelProcessingQueue() override {}
    // Recorded as plain "cancel"; cancelProcessingQueue() above leaves no trace.
    void cancelImageProcessingOperations() override { calls << QStringLiteral("cancel"); }
    void cleanMemory() override { calls << QStringLiteral("cleanMemory"); }
    void clearMemory() override { calls << QStringLiteral("clearMemory"); }
    void clearVexaCache() override { calls << QStringLiteral("clearVexaCache"); }
    std::optional<QVError> lastError() const override { return std::nullopt; }
};

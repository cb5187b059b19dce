#pragma once

#include "telemetry/feedback/QVFeedbackForm.h"

class QVNetworkManager;

// Raised when no backend host is configured.
constexpr int QVFeedbackErrorNoBackend = 104;

// Posts a sheet as the multipart form of the feedback URL. Without a
// configured backend host nothing is posted: the completion gets code 104
// saying feedback cannot be sent from this installation. Completions run on
// the main thread. The manager outlives the sender.
class QVFeedbackSender : public QVFeedbackSending {
public:
    explicit QVFeedbackSender(QVNetworkManager& network);
    void sendFeedback(const QVFeedbackSheet& sheet, Completion completion) override;

private:
    QVNetworkManager& m_network;
};

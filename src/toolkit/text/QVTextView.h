#pragma once

#include "ui/text/QVPlatformTextView.h"

// The text view that interface files place; key and command handling are the platform's.
class QVTextView : public QVPlatformTextView {
    Q_OBJECT
public:
    using QVPlatformTextView::QVPlatformTextView;
};

#pragma once

// Rectangles of the current record, through the 32-bit fields of the
// big-document block once the plug-in has said it uses them, else through the
// 16-bit ones.

#include "QVHostInterface.h"

namespace qvfilter {

VRect filterRect(const FilterRecord* record);
VRect inRect(const FilterRecord* record);
VRect outRect(const FilterRecord* record);
void setInRect(FilterRecord* record, const VRect& rect);
void setOutRect(FilterRecord* record, const VRect& rect);
void setMaskRect(FilterRecord* record, const VRect& rect);

inline int64_t rectWidth(const VRect& r) { return int64_t(r.right) - r.left; }
inline int64_t rectHeight(const VRect& r) { return int64_t(r.bottom) - r.top; }

} // namespace qvfilter

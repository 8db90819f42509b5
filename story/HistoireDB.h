#pragma once
// The rows of the current story position, in the order the reply gave them.
#include <memory>
#include <vector>

#include "story/HistoireDBRow.h"

class HistoireDB {
public:
    using RowList = std::vector<std::shared_ptr<HistoireDBRow>>;

    const RowList& Rows() const { return _rows; }

    RowList _rows;
};

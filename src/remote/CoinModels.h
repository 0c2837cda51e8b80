#pragma once

#include <QString>

namespace fenx {

// A user's two balances: the daily free one and the permanent one.
struct Coin {
    qint64 daily = 0;
    qint64 permanent = 0;
    bool operator==(const Coin&) const = default;
};

// A user's coin document after a possible daily refill; isFull tells that the refill just happened.
struct FenxCoinModel {
    QString documentId;
    qint64 dayFenxCoin = 0;
    qint64 vipFenxCoin = 0;
    bool isFull = false;
    bool operator==(const FenxCoinModel&) const = default;
};

} // namespace fenx

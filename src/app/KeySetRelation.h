#pragma once

#include <QObject>

namespace fenx {

class UserBloc;

// Switches a visitor whose private key has just been verified to private-key use.
class KeySetRelation final : public QObject {
    Q_OBJECT
public:
    KeySetRelation(UserBloc& userBloc, QObject* parent = nullptr);
};

} // namespace fenx

#pragma once

#include <QByteArray>

namespace localservice {

// The reason phrase of a status line, as the usual front proxy writes it.
QByteArray reasonPhrase(int status);

} // namespace localservice

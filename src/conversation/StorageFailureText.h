#pragma once

// The text a person sees when a change of the chat history could not be stored.
#include <QString>

namespace fenx {

class DbError;

inline const QString kDiskFullText = QStringLiteral("磁盘空间不足，保存失败");
inline const QString kStorageErrorText = QStringLiteral("存储出错，保存失败");

// A full disk is told apart: freeing space is what helps there.
QString storageFailureText(const DbError& error);

} // namespace fenx

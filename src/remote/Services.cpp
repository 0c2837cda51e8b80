/*
 * Builds the shared services, handing three members the still unfinished object.
 */
#include "remote/Services.h"

namespace fenx {

Services::Services()
    : remote(*this)
    , texts(*this)
    , logging(*this)
{}

Services::~Services() = default;

} // namespace fenx

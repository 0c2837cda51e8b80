/*
 * Maps a status code to the reason phrase that HttpConnection puts on its status lines.
 */
#include "HttpStatus.h"

namespace localservice {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Not Allowed";
    case 408:
        return "Request Time-out";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Temporarily Unavailable";
    case 504:
        return "Gateway Time-out";
    default:
        // Codes without a case still get a phrase: 202 and 302 give "OK", 418 gives "Error".
        return status < 400 ? "OK" : "Error";
    }
}

} // namespace localservice

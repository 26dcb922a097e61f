/*
 * Runs curl_global_init once through a function-local static, whose destructor releases libcurl at
 * exit only if the setup succeeded.
 */
#include "uCurlGlobal.h"

#include <curl/curl.h>

QString EnsureCurlInitialized() {
  struct TCurlGlobal {
    CURLcode Code;
    TCurlGlobal() : Code(curl_global_init(CURL_GLOBAL_DEFAULT)) {}
    ~TCurlGlobal() {
      if (Code == CURLE_OK) curl_global_cleanup();
    }
  };
  static const TCurlGlobal global;
  return global.Code == CURLE_OK ? QString() : QString::fromUtf8(curl_easy_strerror(global.Code));
}

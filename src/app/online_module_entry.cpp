// The online module itself: the libcurl client, the OpenSSL signer and the ICU device facts
// behind the one entry point the game looks up.
#include <string>

#include "app/online_module.h"
#include "net/curl_http_client.h"
#include "net/icu_device_info.h"
#include "net/openssl_signer.h"
#include "platform/log/log.h"

namespace rabbit {
namespace {

engine::CurlHttpOptions HttpOptions(const char* caFile) {
  engine::CurlHttpOptions options;
  options.extraCaFile = caFile;
  return options;
}

class DesktopOnlineServices : public OnlineModuleServices {
 public:
  DesktopOnlineServices(const char* dataFolder, const char* caFile)
      : http_(HttpOptions(caFile)), device_(dataFolder) {}
  engine::HttpClient& http() override { return http_; }
  engine::KeySigner& signer() override { return signer_; }
  engine::DeviceInfo& device() override { return device_; }

 private:
  engine::CurlHttpClient http_;
  engine::OpenSslSigner signer_;
  engine::IcuDeviceInfo device_;
};

}  // namespace
}  // namespace rabbit

extern "C" __attribute__((visibility("default"))) rabbit::OnlineModuleServices*
RabbitRoadOpenOnlineServices(const char* dataFolder, const char* caFile,
                             rabbit::OnlineLogLine logLine) {
  engine::Log::SetSink([logLine](engine::LogLevel level, std::string_view line) {
    logLine(level == engine::LogLevel::Error, line.data(), line.size());
  });
  return new rabbit::DesktopOnlineServices(dataFolder, caFile);
}

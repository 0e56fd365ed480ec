#pragma once

#include <string>
#include <string_view>

class QIODevice;

// Text on its way into an export file, written to the device in large blocks. A device that
// refuses a write raises Exception with its error text.
class TExportOutput
{
  public:
    static constexpr std::size_t BlockSize = 1 << 20;

    explicit TExportOutput(QIODevice& device) : device_(device) {}

    void Append(std::string_view text)
    {
        buffer_.append(text);
        if (buffer_.size() >= BlockSize)
            Flush();
    }
    void Append(char c) { buffer_.push_back(c); }
    void Flush();

  private:
    QIODevice& device_;
    std::string buffer_;
};

// Replies arrive from the line byte by byte and may be anything: decoding and storing them must
// never read outside the frame.
#include "protocol/FrameCodec.h"
#include "link/MonitoringTable.h"
#include "meters/ParameterMap.h"
#include "protocol/ReplyBuffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)mdlVZ3::VerifyChecksum(frame, 2);
    (void)mdlVZ3::DecodeValue(frame);
    (void)mdlVZ3::HexDigitsValue(frame);
    (void)mdlVZ3::modelText(frame);
    MonitoringTable monitoring;
    monitoring.addRow(1);
    ParameterMap parameters;
    for (int c : {0, 2}) {
        (void)monitoring.StoreMonitoringReply(0, frame, c);
        for (int block = 1; block <= 4; ++block)
            (void)parameters.StoreParameterBlock(block, frame, c);
    }
    ReplyBuffer buffer;
    for (char byte : frame) {
        if (buffer.push(byte) != ReplyBuffer::Outcome::Collecting)
            buffer.clear();
        if (buffer.size() > ReplyBuffer::kLimit + 1)
            __builtin_trap();
    }
    return 0;
}

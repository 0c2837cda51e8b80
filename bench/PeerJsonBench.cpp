// Reading a peer's JSON with its depth bound against reading it with the library alone: a backend
// answer of many small documents, the shape of a long document list or function switch list.
#include "BenchFigures.h"
#include "util/PeerJson.h"

#include <QByteArray>
#include <cstdio>

using namespace fenx;

namespace {

QByteArray documentList(int count)
{
    QByteArray text = R"({"total":)" + QByteArray::number(count) + R"(,"documents":[)";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += R"({"$id":"d)" + QByteArray::number(i) + R"(","userId":"u1","fenxCoin":5,"tags":["a","b"]})";
    }
    return text + "]}";
}

} // namespace

int main()
{
    const QByteArray text = documentList(40000);
    std::size_t sink = 0;
    const double bounded = bench::bestCpuSeconds([&] { sink += parsePeerJson(text).size(); }, 3);
    const double plain =
        bench::bestCpuSeconds([&] { sink += nlohmann::json::parse(text.cbegin(), text.cend()).size(); }, 3);
    std::printf("%.1f MB list of 40000 documents: %.1f ms with the depth bound, %.1f ms by the library alone "
                "(%zu)\n",
                double(text.size()) / 1e6, bounded * 1000, plain * 1000, sink);
    bench::printFigure("peer_json.list_vs_plain", bounded / plain, "<=", 1.5);
    return 0;
}

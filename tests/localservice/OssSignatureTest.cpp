#include "OssSignature.h"

#include <gtest/gtest.h>

namespace {

using localservice::oss::HeaderList;
using localservice::oss::SignedRequest;

const QByteArray kDate = "Wed, 28 Dec 2022 10:27:41 GMT";

struct Vector {
    const char* name;
    SignedRequest request;
    QByteArray authorization;
};

// A put with a digest, a type and two metadata headers, as the object store's documentation signs it.
SignedRequest putNelson(HeaderList query)
{
    return SignedRequest{"PUT",
                         "eB5eJF1ptWaXm4bijSPyxw==",
                         "text/html",
                         kDate,
                         {{"Content-MD5", "eB5eJF1ptWaXm4bijSPyxw=="},
                          {"Content-Type", "text/html"},
                          {"x-oss-meta-magic", "abracadabra"},
                          {"X-OSS-Meta-Author", " alice "},
                          {"x-oss-date", kDate},
                          {"Host", "examplebucket.oss-cn-hangzhou.aliyuncs.com"}},
                         "examplebucket",
                         "nelson",
                         std::move(query)};
}

SignedRequest getBucket(HeaderList query)
{
    return SignedRequest{"GET",           {}, {}, kDate, {{"x-oss-date", kDate}}, "examplebucket", {},
                         std::move(query)};
}

TEST(OssSignatureTest, PublishedVectors)
{
    const Vector vectors[] = {
        {"A", putNelson({}), "OSS ak:kSHKmLxlyEAKtZPkJhG9bZb5k7M="},
        // A query item that is no sub-resource is not signed.
        {"B", putNelson({{"acl", ""}, {"max-keys", "10"}}), "OSS ak:/afkugFbmWDQ967j1vr6zygBLQk="},
        {"C", getBucket({{"resourceGroup", ""}}), "OSS ak:vkQmfuUDyi1uDi3bKt67oemssIs="},
        // Sub-resources are sorted by name whatever their order in the query.
        {"D", getBucket({{"resourceGroup", ""}, {"acl", ""}}), "OSS ak:x3E5TgOvl/i7PN618s5mEvpJDYk="},
    };
    for (const Vector& vector : vectors) {
        const QByteArray signature =
            localservice::oss::signature("sk", localservice::oss::stringToSign(vector.request));
        EXPECT_EQ("OSS ak:" + signature, vector.authorization) << vector.name;
    }
}

TEST(OssSignatureTest, StringToSignLines)
{
    EXPECT_EQ(localservice::oss::stringToSign(putNelson({})),
              "PUT\neB5eJF1ptWaXm4bijSPyxw==\ntext/html\n" + kDate + "\nx-oss-date:" + kDate +
                  "\nx-oss-meta-author:alice\nx-oss-meta-magic:abracadabra\n/examplebucket/nelson");
    // Empty digest and type keep their lines; the key is signed as raw UTF-8, a sub-resource value as is.
    const SignedRequest utf8Key{
        "PUT", {}, {}, kDate, {}, "fenx-local", "目录/页 1.html", {{"x-oss-process", "image/resize,w_10"}}};
    EXPECT_EQ(localservice::oss::stringToSign(utf8Key), "PUT\n\n\n" + kDate + "\n/fenx-local/" +
                                                            QByteArray("目录/页 1.html") +
                                                            "?x-oss-process=image/resize,w_10");
}

} // namespace

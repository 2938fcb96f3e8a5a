#include "SignatureVectors.h"

#include <gtest/gtest.h>

#include "TestKeys.h"
#include "identity/openid/Jws.h"

namespace Kestrany::Agent::OpenId {

namespace {

std::string Hex(const std::string& bytes)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes)
    {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

/// Another key of the same type.
PublicKey OtherKey(const PublicKey& key)
{
    if (key.type == PublicKey::Type::Rsa)
        return key.modulus == RsaTestKey().key.modulus ? OtherRsaTestKey().key : RsaTestKey().key;
    PublicKey other = key.type == PublicKey::Type::P256 ? OtherP256TestKey().key : key;
    if (key.type == PublicKey::Type::P384)
        std::swap(other.x, other.y); // Not a point on the curve.
    return other;
}

} // namespace

std::vector<SignatureVector> SignatureVectors()
{
    // RS256, ES256 and PS384 are examples of RFC 7515 and RFC 7520. The others were made by OpenSSL.
    return {
        {"Rfc7515A2", RsaTestKey().key,
         "eyJhbGciOiJSUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19"
         "yb290Ijp0cnVlfQ.cC4hiUPoj9Eetdgtv3hF80EGrhuB__dzERat0XF9g2VtQgr9PJbu3XOiZj5RZmh7AAuHIm4Bh-"
         "0Qc_lF5YKt_O8W2Fp5jujGbds9uJdbF9CUAr7t1dnZcAcQjbKBYNX4BAynRFdiuB--"
         "f_nZLgrnbyTyWzO75vRK5h6xBArLIARNPvkSjtQBMHlb1L07Qe7K0GarZRmB_eSN9383LcOLn6_dO--xi12jzDwusC-eOkHWEsqt"
         "FZESc6BfI7noOPqvhJ1phCnvWh6IeYI2w9QOYEUipUTI8np6LbgGY9Fs98rqVt5AXLIhWkWywlVmtVrBp0igcN_IoypGlUPQGe77"
         "Rw"},
        {"Rfc7515A3", P256TestKey().key,
         "eyJhbGciOiJFUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19"
         "yb290Ijp0cnVlfQ.DtEhU3ljbEg8L38VWAfUAqOyKAM6-Xx-F4GawxaepmXFCgfTjDxw5djxLa8ISlSApmWQxfKTUJqPP3-"
         "Kg6NU1Q"},
        {"Rfc7520Section41", OtherRsaTestKey().key,
         "eyJhbGciOiJSUzI1NiIsImtpZCI6ImJpbGJvLmJhZ2dpbnNAaG9iYml0b24uZXhhbXBsZSJ9.SXTigJlzIGEgZGFuZ2Vyb3VzIGJ"
         "1c2luZXNzLCBGcm9kbywgZ29pbmcgb3V0IHlvdXIgZG9vci4gWW91IHN0ZXAgb250byB0aGUgcm9hZCwgYW5kIGlmIHlvdSBkb24"
         "ndCBrZWVwIHlvdXIgZmVldCwgdGhlcmXigJlzIG5vIGtub3dpbmcgd2hlcmUgeW91IG1pZ2h0IGJlIHN3ZXB0IG9mZiB0by4.MRj"
         "dkly7_-"
         "oTPTS3AXP41iQIGKa80A0ZmTuV5MEaHoxnW2e5CZ5NlKtainoFmKZopdHM1O2U4mwzJdQx996ivp83xuglII7PNDi84wnB-"
         "BDkoBwA78185hX-Es4JIwmDLJK3lfWRa-XtL0RnltuYv746iYTh_qHRD68BNt1uSNCrUCTJDt5aAE6x8wW1Kt9eRo4QPocSadnHX"
         "Fxnt8Is9UzpERV0ePPQdLuW3IS_de3xyIrDaLGdjluPxUAhb6L2aXic1U12podGU0KLUQSE_oI-"
         "ZnmKJ3F4uOZDnd6QZWJushZ41Axf_fcIe8u9ipH84ogoree7vjbU5y18kDquDg"},
        {"Rfc7520Section42", OtherRsaTestKey().key,
         "eyJhbGciOiJQUzM4NCIsImtpZCI6ImJpbGJvLmJhZ2dpbnNAaG9iYml0b24uZXhhbXBsZSJ9.SXTigJlzIGEgZGFuZ2Vyb3VzIGJ"
         "1c2luZXNzLCBGcm9kbywgZ29pbmcgb3V0IHlvdXIgZG9vci4gWW91IHN0ZXAgb250byB0aGUgcm9hZCwgYW5kIGlmIHlvdSBkb24"
         "ndCBrZWVwIHlvdXIgZmVldCwgdGhlcmXigJlzIG5vIGtub3dpbmcgd2hlcmUgeW91IG1pZ2h0IGJlIHN3ZXB0IG9mZiB0by4.cu2"
         "2eBqkYDKgIlTpzDXGvaFfz6WGoz7fUDcfT0kkOy42miAh2qyBzk1xEsnk2IpN6-"
         "tPid6VrklHkqsGqDqHCdP6O8TTB5dDDItllVo6_1OLPpcbUrhiUSMxbbXUvdvWXzg-UD8biiReQFlfz28zGWVsdiNAUf8ZnyPEgV"
         "Fn442ZdNqiVJRmBqrYRXe8P_ijQ7p8Vdz0TTrxUeT3lm8d9shnr2lfJT8ImUjvAA2Xez2Mlp8cBE5awDzT0qI0n6uiP1aCN_2_jL"
         "AeQTlqRHtfa64QQSUmFAAjVKPbByi7xho0uTOcbH510a6GYmJUAfmWjwZ6oD4ifKo8DYM-X72Eaw"},
        {"Rs384", RsaTestKey().key,
         "eyJhbGciOiJSUzM4NCJ9.eyJzdWIiOiIxIn0.TUHx3oXdojJ78QaChqez2N0ztc1xat3Jg_J-"
         "V6gprbmT_bJSCZu82UfV0GKFVNCLtzv-CnMB50Cc5Tt2H4WbmBt7iQh8ENWoahZIQQGTA_U3cFSirathBoxJ6DsIsp-"
         "ni8DH6swaUEH5ZzX3Qxsixx9_j_kREtjEIOHhfVPqxO-"
         "SzsBMxuswkzzUVDQMf0vvD-9N4AsrPLk8kZvIliLPai7UHosgnKDuYxkFjStaeNMnR4zvfbcZnhzGJwkvRLwm-"
         "UDRMRpom01-YxwyQ5tKki7YciQh1kFjk1DGyhX47oPn7RJWu7uvu2Mg_zEeX9Mqijeyncejduz2zbY-ylfHGA"},
        {"Rs512", RsaTestKey().key,
         "eyJhbGciOiJSUzUxMiJ9.eyJzdWIiOiIxIn0.XkMm1wtEvXzUXfpPPeAXvjYB4vC-uz5momqhG04ZNM18T0ZIOh9KtuNRHLYlXgY"
         "SCImbJLUVKsYegVE5R7kBm8MbNzRZ_w-"
         "0wVlDIQEvmq17ony3kIwNFCgMeA2Q_dwDyJom318l9HkworFzrEBx75rn5WTd_AP6jpST5YyVNd_zVNPiUG6e7DEbt_ciTVA6VlE"
         "jhzg8_mCSUq8V5XlaENANdTP73ibJy6dFxtuYdd49ZUtT6KO_0CB1cirkeR1ALeEN0xsxrsegJsa75R3Y0B1PS98WpEGociP3ZmD"
         "U4YHceBObigeegRWZ0wWfbbDzxukgljIab7wYymaATlXoTg"},
        {"Ps256", RsaTestKey().key,
         "eyJhbGciOiJQUzI1NiJ9.eyJzdWIiOiIxIn0.dGcdjUTIjnldndiW4ff8HM76Zkv0mdR_U8701xdA4tjvQSiRrYbaXG4rGx1o-"
         "KCxGEDMZTqKVw8Vh8EJAyYLI0SSHCKXW-wv4kB4gOwg1FfiAIVcMz3KrUjblS_o9tuui80nknk54cE-"
         "uhbDojBxxpI0F7JsZQNqI1WF10OvcDLf-IZPo1InR9gtfOJuL4S846AazciZGYzhIYznuPeHYtPma-NYAuZIknyIFIQ1JOjf_DQg"
         "3Mmu_SRDSq8HTKvxosNKXL7vOiRWnYRwdo8t1kKMgQcmmPwE5VE_sDCrXOBFjEeEVyzSLpzrZt_CJahWA2ODTMMZfeRj3BKmCFT6"
         "Fw"},
        {"Ps512", RsaTestKey().key,
         "eyJhbGciOiJQUzUxMiJ9.eyJzdWIiOiIxIn0.Vzztwfm5hSjSKEpWp-"
         "DT1YNhsjVRiRHea6_Z9-d67tiG58crcQuD8eg3LvDh8Q01CsWEzK0Qs1P-mx7UTtSybmtf2vlnLoSw0QAlJyHTYr8LE5xs-iT2w8"
         "JtshzheXXnLiy67kqIzF1gTLmWL5HXhtowLEO3gbVgbipaRsl6QIxOt4h6ynN9eXLWBHu8K4dHDZ1SWHqJ5c1H8MiJ028L0gyxUL"
         "ZFDOgZTtJ8lEOemthBmCnc-x7xMEae0ve1qqzThAYr9Kn8lPp0LTFPvBhD8zS-"
         "bkUwlLkpuqrSYyk1xaddH9EzbVATC3swSTXrMM4SFxs1oVWtWU8g1kDTGyWVgQ"},
        {"Es384", P384TestKey().key,
         "eyJhbGciOiJFUzM4NCJ9.eyJzdWIiOiIxIn0.xq5nZ-p1t-"
         "JBW9p9seFUzRoeFPTLmaFFCRoOA6996oBLedSwuUx7fEmGMHTuIVkdQFhlSXhaTrSOB-"
         "47auWAOCjTJ_QFWtwRjAA5Yv1FvDP_TR6nuSjJXuCNgn5M62-M"},
    };
}

void PrintTo(const SignatureVector& vector, std::ostream* stream)
{
    *stream << vector.name;
}

void ExpectOnlyTheRightSignature(Signatures& signatures, const SignatureVector& vector)
{
    const Outcome<SignedToken> parsed = ParseSignedToken(vector.token);
    ASSERT_EQ(FailureOf(parsed), nullptr) << LogLine(*FailureOf(parsed));
    const SignedToken& token = ResultOf(parsed);
    const auto isValid = [&](const PublicKey& key, std::string_view text, std::string_view signature) {
        return signatures.Verify(key, token.algorithm->scheme, token.algorithm->hash, text, signature);
    };
    const std::string& signature = token.signature;
    EXPECT_TRUE(isValid(vector.key, token.signedText, signature));
    EXPECT_FALSE(isValid(vector.key, std::string(token.signedText) + "A", signature));
    EXPECT_FALSE(isValid(OtherKey(vector.key), token.signedText, signature));
    for (const std::size_t position : {std::size_t{0}, signature.size() / 2, signature.size() - 1})
    {
        std::string altered = signature;
        altered[position] = static_cast<char>(altered[position] ^ 1);
        EXPECT_FALSE(isValid(vector.key, token.signedText, altered)) << position;
    }
    EXPECT_FALSE(isValid(vector.key, token.signedText, ""));
    EXPECT_FALSE(isValid(vector.key, token.signedText, signature.substr(1)));
    EXPECT_FALSE(isValid(vector.key, token.signedText, signature + '\0'));
    EXPECT_FALSE(isValid(vector.key, token.signedText, '\0' + signature));
    EXPECT_FALSE(isValid(vector.key, token.signedText, std::string(signature.size(), '\0')));
    EXPECT_FALSE(isValid(vector.key, token.signedText, std::string(signature.size(), '\xFF')));
}

void ExpectShortSaltIsRefused(Signatures& signatures)
{
    const std::string text =
        "eyJhbGciOiJQUzI1NiJ9.eyJzdWIiOiIxIn0.l9RfJAc7iXtipNRSru5ptNC05SYxxea0xRKkG9p5OBjSOxPTm8HwJJI7wr2KPzZ"
        "OMZA2OagIIg1JUHjfP_QAztikWO4K-MdWYVO3uge6hHu1u9Q-"
        "exGhblgDsdZ_aY47j6w5PtRkMZ8GdrdTXdpgAofmBXlhw482jJ5sk7E4gEscGv6jJGpF2_RsFv-"
        "SaoGEO18Z110-S0m-Qx9dbwe2vY3cZIn9a41bdRPrO4QzhibJlv-Qc1QktK4HqcDdppQhKSFeBKsdvwn4Bqvj-"
        "RDMxGQDkYB2z1IJ6EfdpBs-8WqMlnVhP4ZxZTB-QOeqWadZZU5alOwxgoFE4QrYRreTrA";
    const Outcome<SignedToken> token = ParseSignedToken(text);
    ASSERT_EQ(FailureOf(token), nullptr);
    EXPECT_FALSE(signatures.Verify(RsaTestKey().key, SignatureScheme::RsaPss, HashAlgorithm::Sha256,
                                   ResultOf(token).signedText, ResultOf(token).signature));
}

void ExpectHashes(Signatures& signatures)
{
    EXPECT_EQ(Hex(signatures.Digest(HashAlgorithm::Sha256, "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(signatures.Digest(HashAlgorithm::Sha256, "")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(signatures.Digest(HashAlgorithm::Sha384, "abc")),
              "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
    EXPECT_EQ(Hex(signatures.Digest(HashAlgorithm::Sha512, "abc")),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
              "454d4423643ce80e2a9ac94fa54ca49f");
}

} // namespace Kestrany::Agent::OpenId

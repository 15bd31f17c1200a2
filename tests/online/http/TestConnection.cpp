#include "online/http/TestConnection.h"

#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/socket.h>

namespace {

class PlainConnection : public TestConnection {
public:
    explicit PlainConnection(int fd) : m_fd(fd) {}
    size_t Read(char* buffer, size_t size) override {
        // recv returns 0 at the end of the stream and -1 on an error; both become 0, so callers
        // cannot tell them apart.
        ssize_t got = recv(m_fd, buffer, size, 0);
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
    bool Write(const std::string& bytes) override {
        size_t sent = 0;
        // send may take only part of the buffer, so this loops until everything is sent;
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal.
        while (sent < bytes.size()) {
            ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
};

class TlsConnection : public TestConnection {
public:
    // Serve closes fd itself, after this object (and so SSL_free) is gone.
    TlsConnection(SSL_CTX* context, int fd) : m_ssl(SSL_new(context)) { SSL_set_fd(m_ssl, fd); }
    ~TlsConnection() override { SSL_free(m_ssl); }
    bool Handshake() override { return SSL_accept(m_ssl) == 1; }
    size_t Read(char* buffer, size_t size) override {
        int got = SSL_read(m_ssl, buffer, static_cast<int>(size));
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
    bool Write(const std::string& bytes) override {
        // An empty write succeeds without calling SSL_write; otherwise any result above zero
        // counts as success.
        return bytes.empty() || SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
    }

private:
    SSL* m_ssl;
};

// Adapts a C free function into a unique_ptr deleter, so the key and the certificate are released
// on every path, including a throw from Require.
template <class T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;

void Require(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, since it signs itself; no configuration
    // database is used.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension && X509_add_ext(cert, extension, -1) == 1, "extension");
    // X509_add_ext keeps its own copy, so the extension made here is freed.
    X509_EXTENSION_free(extension);
}

CertPtr MakeSelfSigned(EVP_PKEY* key) {
    // The certificate is valid from kValidSeconds before now to kValidSeconds after: a 48-hour
    // window around the moment it is made.
    constexpr long kValidSeconds = 24L * 3600;
    CertPtr cert(X509_new());
    // Version value 2 means X.509 v3, which the extensions added below need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kValidSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // CA:TRUE lets a client that loads this file as its CA take the certificate as its own root;
    // the IP subject alternative name is what is matched against 127.0.0.1.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
    Require(X509_sign(cert.get(), key, EVP_sha256()) > 0, "sign");
    return cert;
}

void WritePem(const std::string& path, X509* cert) {
    FILE* file = std::fopen(path.c_str(), "w");
    Require(file, "open");
    bool ok = PEM_write_X509(file, cert) == 1;
    // fclose is checked too, because buffered PEM data may only reach the file there.
    Require(std::fclose(file) == 0 && ok, "write");
}

} // namespace

std::unique_ptr<TestConnection> MakePlainConnection(int fd) {
    return std::make_unique<PlainConnection>(fd);
}

TestTlsContext::TestTlsContext(const std::string& certFile) : m_certFile(certFile) {
    KeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key");
    CertPtr cert = MakeSelfSigned(key.get());
    WritePem(certFile, cert.get());
    // The file is written before the context exists, so a client can read CaFile as soon as the
    // constructor returns.
    m_context = SSL_CTX_new(TLS_server_method());
    Require(m_context && SSL_CTX_use_certificate(m_context, cert.get()) == 1 &&
                SSL_CTX_use_PrivateKey(m_context, key.get()) == 1,
            "context");
}

TestTlsContext::~TestTlsContext() {
    SSL_CTX_free(m_context);
}

// Each connection gets its own SSL object from the shared context; the TLS handshake happens only
// when Handshake() is called.
std::unique_ptr<TestConnection> TestTlsContext::Connect(int fd) const {
    return std::make_unique<TlsConnection>(m_context, fd);
}

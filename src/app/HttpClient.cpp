#include "app/HttpClient.h"

#include <QNetworkAccessManager>

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Get(const QString &) {}

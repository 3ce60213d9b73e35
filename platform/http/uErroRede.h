#pragma once

#include <QNetworkReply>
#include <QString>

// A network failure as the clinic staff read it: Qt's own texts are English and
// technical ("Host ... not found"). Short, lower case, ending with a full stop, to
// follow "Não foi possível ...: ".
QString TextoErroRede(QNetworkReply::NetworkError erro, int statusHttp = 0);

#pragma once

#include "uCertificadoA1.h"

#include <QVariantMap>

#include <optional>

class TConexao;

// The professionals' certificates in KV_Clinica_Usuario: only the public part and the
// file's location are kept.
class TCertificadosProfissionais {
public:
    struct TGuardado {
        QString Arquivo;
        TDadosCertificado Dados;
    };
    explicit TCertificadosProfissionais(TConexao& conexao) : FConexao(conexao) {}

    // nullopt when the user has none. Throws TErroAssinatura when the kept one is unreadable.
    std::optional<TGuardado> Ler(int ordemUsuario);
    // Opens the file with the password (used only for that), refuses it as
    // TCertificadoA1::Abrir does (an expired one included) and keeps its public part
    // and location. Throws TErroAssinatura; TErroBanco.
    // A user with a CPF on record gets only a certificate whose holder has that CPF.
    TDadosCertificado Definir(int ordemUsuario, const QString& arquivo, const QByteArray& senha);
    void Remover(int ordemUsuario);

private:
    TConexao& FConexao;
};

// A prescription of a consultation rendered from a stored template, signed with its
// professional's certificate and kept under the data root as
// Doc/Receitas/<código - paciente>/<aaaa-mm-dd_hh-mm-ss>.pdf.
class TReceitaAssinada {
public:
    explicit TReceitaAssinada(TConexao& conexao) : FConexao(conexao) {}

    // The consultation's professional (-1 when the consultation does not exist).
    int Profissional(int consulta);
    // The patient's folder: characters a file name cannot hold become "_".
    static QString Pasta(const QString& raizDados, int codigoPaciente, const QString& paciente);
    // Opens the professional's kept certificate file with the password; refuses a file
    // whose certificate is not the one kept for the professional, and a certificate whose
    // holder is not the professional (their CPFs differ, or either is unknown), naming
    // whose it is. Throws TErroAssinatura.
    TCertificadoA1 AbrirCertificado(int profissional, const QByteArray& senha);
    // Renders, signs and saves; returns the signed file. Nothing is left behind on a
    // failure. Throws TErroAssinatura (report and database errors included).
    QString Gerar(int consulta, const QString& pasta, const QString& modelo, const QVariantMap& parametros,
                  const TCertificadoA1& certificado, const QString& raizDados);

private:
    TConexao& FConexao;
};

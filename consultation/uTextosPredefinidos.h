#pragma once

#include "uResultadoConsulta.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TConexao;

struct TTipoTexto {
    int Ordem = -1;
    QString Nome;
};

struct TTextoPredefinido {
    int Ordem = -1;
    QString Titulo;
    QByteArray Texto;   // RTF, empty for a new title
    bool Publica = true;
};

// Types and texts of the predefined-text catalogue. Database failures throw TErroBanco.
class TTextosPredefinidos {
public:
    explicit TTextosPredefinidos(TConexao& conexao) : FConexao(conexao) {}

    QList<TTipoTexto> Tipos();
    // Every text of the type, whoever owns it and whatever its public flag, by title.
    QList<TTextoPredefinido> Textos(int tipo);

    // A blank name does nothing (Numero -1); names go in capitals, at most 40.
    TResultadoConsulta IncluirTipo(const QString& nome);
    // Refused with "Tipo em uso!" while a text uses it.
    TResultadoConsulta ExcluirTipo(int tipo);
    // A new, public, empty text; at most 30 capitals. A blank title or no type does nothing.
    TResultadoConsulta IncluirTitulo(int tipo, const QString& titulo);
    void ExcluirTexto(int texto);
    void GravarTexto(int texto, const QByteArray& rtf);
    void DefinirPublica(int texto, bool publica);
    void RenomearTitulo(int texto, const QString& titulo);

    // The titles that contain `busca`, case-insensitively; all for an empty one.
    static QList<TTextoPredefinido> Filtrar(const QList<TTextoPredefinido>& textos, const QString& busca);

private:
    TConexao& FConexao;
};

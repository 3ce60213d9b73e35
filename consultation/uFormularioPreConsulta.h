#pragma once

#include "platform/db/uConexao.h"
#include "uResultadoPreConsulta.h"

#include <QList>
#include <QString>

// A row of the designer's search.
struct TLinhaFormularioPreConsulta {
    int Ordem = -1;
    QString Nome;
    QString Inativo;   // "Sim" / "Não" (the "Status" column)
    bool Ativo() const { return Inativo == u"Não"; }
};

struct TCampoPreConsulta {
    int Ordem = -1;
    int Posicao = 0;
    QString Nome;
};

// Data side of the pre-consultation form designer: forms, their fields and the
// fields' order. Positions stay 1..n without gaps: fields are added at the end,
// exchanged with a neighbour and removed only from the end. Database failures throw
// TErroBanco (the screen shows "Erro: " + its message).
class TFormularioPreConsulta {
public:
    explicit TFormularioPreConsulta(TConexao& conexao);

    // Forms whose name contains the text (any case); all of them for an empty text.
    QList<TLinhaFormularioPreConsulta> Pesquisar(const QString& texto);
    // "Gravar Novo" (ordem -1) or "Gravar Editar". Numero: the form's Ordem.
    TResultadoPreConsulta Gravar(int ordem, const QString& nome, bool inativo);

    QList<TCampoPreConsulta> Campos(int ordemFormulario);
    // "Adicionar Campo": at the end of the form. Numero: the new field's position.
    TResultadoPreConsulta AdicionarCampo(int ordemFormulario, const QString& nome);
    // "Mover para cima" / "Mover para baixo": Numero 1 when moved, 0 at either end.
    TResultadoPreConsulta MoverCampo(int ordemCampo, bool paraCima);
    // "Excluir Tela": only the last field may go. The screen checks, asks
    // PerguntaExclusao() and then calls ExcluirCampo.
    TResultadoPreConsulta VerificarExclusao(int ordemCampo);
    static QString PerguntaExclusao() { return QStringLiteral("Confirma a exclusão do registro?"); }
    TResultadoPreConsulta ExcluirCampo(int ordemCampo);

private:
    TConexao& FConexao;
};

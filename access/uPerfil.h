#pragma once

#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"

#include <QMap>
#include <QStringList>
#include <memory>

// Profiles: named sets of permissions.
class TPerfis {
public:
    explicit TPerfis(TConexao& conexao) : FConexao(conexao) {}

    // The permission columns in the order they are saved, with their check-box captions.
    struct TPermissao {
        QString Coluna;
        QString Rotulo;
    };
    static const QList<TPermissao>& Permissoes();

    // The search: by code when the text is a whole number, otherwise by name (contains).
    std::unique_ptr<TConsulta> Pesquisar(const QString& texto);

    struct TPerfil {
        int Ordem = -1;       // the row's key: edits find the row by it, never by the code
        int Codigo = 0;
        QString Nome;
        bool Inativo = false;
        QMap<QString, bool> Permissoes;
    };
    // Inserts with the next free code (taken under a lock); returns the code used.
    int Inserir(const TPerfil& perfil);
    void Atualizar(const TPerfil& perfil);
    TPerfil Ler(int codigo);
    TPerfil LerOrdem(int ordem);

private:
    TConexao& FConexao;
};

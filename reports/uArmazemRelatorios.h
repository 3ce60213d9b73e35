#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "uDireitosRelatorios.h"

class TConexao;

struct TPastaRelatorio {
    int Id = 0;
    QString Nome;
    int Pai = 0;
};

struct TItemRelatorio {
    int Id = 0;
    int Pasta = 0;
    QString Nome;
    int Tamanho = 0;
    QDateTime Modificado;
    QDateTime Excluido;   // null while the template counts
    bool EstaExcluido() const { return Excluido.isValid(); }
};

// The report store: folders (rb_folder) and templates (rb_item). Every value is bound.
class TArmazemRelatorios {
public:
    static inline const QString PastaPrincipal = QStringLiteral("App_Quelvora");
    static inline const QString PastaRelatorios = QStringLiteral("App_Quelvora_Relatorios");
    static inline const QString PastaAtendimento = QStringLiteral("Atendimento");

    // The program's own use (seeding, printing by name).
    explicit TArmazemRelatorios(TConexao& conexao) : FConexao(conexao) {}
    // On behalf of a signed-in user: every change needs "Gerador de Relatórios" and a
    // template is read only when the profile may open it (TErroRelatorio otherwise).
    TArmazemRelatorios(TConexao& conexao, const TParametrosSQL& sessao) : FConexao(conexao), FDireitos(sessao) {}

    // Creates the report tables when missing (or after a newer executable), the
    // program's folders and the default templates of folders that have none.
    void Preparar(const QDateTime& compilada);

    // Creates folder `Nome` under `ID` when it does not exist; returns its id.
    int Criar_Pasta_RB(int ID, const QString& Nome);
    std::optional<int> Pasta(const QString& nome, int pai = 0);
    QList<TPastaRelatorio> Pastas();
    void RenomearPasta(int id, const QString& nome);

    // Items of a folder, by name; deleted ones too when asked.
    QList<TItemRelatorio> Itens(int pasta, bool comExcluidos = true);
    // Items of the folder named `pasta` (top level), in the order stored, deleted ones included
    // (the lists show them; printing a deleted one shows nothing).
    QList<TItemRelatorio> ItensDaPasta(const QString& pasta);
    // The live template named `nome` in folder `pasta` (the oldest when several).
    std::optional<TItemRelatorio> ItemPorNome(const QString& pasta, const QString& nome);
    // Every live template named `nome` in folder `pasta`, oldest first.
    QList<TItemRelatorio> ItensPorNome(const QString& pasta, const QString& nome);
    std::optional<TItemRelatorio> Item(int id);
    // The folder's name (empty when there is none).
    QString NomePasta(int id);
    // Template bytes of a live item; empty when the item is missing or deleted.
    QByteArray Template(int id);

    int Inserir(int pasta, const QString& nome, const QByteArray& modelo);
    void Gravar(int id, const QByteArray& modelo);
    void Renomear(int id, const QString& nome);
    int Duplicar(int id);
    void Excluir(int id);
    void Restaurar(int id);
    // Moves an item to another folder.
    void Mover(int id, int pasta);

private:
    void Exigir() const
    {
        if (FDireitos)
            FDireitos->ExigirGerador();
    }
    int InserirItem(int pasta, const QString& nome, const QByteArray& modelo);
    void GravarItem(int id, const QByteArray& modelo);
    int CriarPasta(int ID, const QString& Nome);

    TConexao& FConexao;
    std::optional<TDireitosRelatorios> FDireitos;
};

/*
 * Keeps report folders (rb_folder) and templates (rb_item) on one connection, with every value
 * bound. The public editing methods call Exigir, which checks the generator right only when a
 * session was given; the private InserirItem, GravarItem and CriarPasta skip it, so Preparar can
 * seed without a user. Deletion is a timestamp in deleted: Excluir sets it and Restaurar clears
 * it, and readers that want live templates filter on deleted IS NULL. Preparar creates the tables
 * and the program's folders and seeds default templates.
 */
#include "uArmazemRelatorios.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "schema/uGerenciadorTabela.h"
#include "uModelosPadrao.h"

namespace {

// Value written to item_type for every template inserted here.
constexpr int TipoRelatorio = 1;

// Reads by column name, so every SELECT passed in must yield these six names.
TItemRelatorio LerItem(TConsulta& q)
{
    TItemRelatorio i;
    i.Id = q.Inteiro(QStringLiteral("item_id"));
    i.Pasta = q.Inteiro(QStringLiteral("folder_id"));
    i.Nome = q.Texto(QStringLiteral("item_name"));
    i.Tamanho = q.Inteiro(QStringLiteral("item_size"));
    i.Modificado = q.DataHora(QStringLiteral("modified"));
    i.Excluido = q.DataHora(QStringLiteral("deleted"));
    return i;
}

// Column list shared by Itens and Item; the joined queries spell the same names with the Rel alias
// so LerItem can read them too.
const QString CamposItem = QStringLiteral("item_id, folder_id, item_name, item_size, modified, deleted");

} // namespace

void TArmazemRelatorios::Preparar(const QDateTime& compilada)
{
    TGerenciadorTabela(FConexao).CriarTabelaReportBuild(QStringLiteral("KV_Principal"), compilada);
    // All seeding, across the three folders, runs in one transaction under the named lock and is
    // committed only at the end.
    TTransacao t(FConexao);
    t.Travar(QStringLiteral("relatorios:padrao"));
    for (const QString& nome : {PastaPrincipal, PastaRelatorios, PastaAtendimento}) {
        // CriarPasta needs no right and returns the existing id when the folder is already there.
        const int pasta = CriarPasta(0, nome);
        // A default the folder has no template of that name for (a new one) is added; a
        // stored default exactly as an earlier version wrote it (never edited) is brought
        // up to date. Anything a user wrote or changed is left as it is.
        for (const TModeloPadrao& m : ModelosPadrao(nome)) {
            // Only the first row (lowest item_id) of that name is compared; later templates with
            // the same name are left alone.
            TConsulta q(FConexao, QStringLiteral("SELECT item_id, template FROM rb_item"
                                                 " WHERE folder_id = :p AND item_name = :n ORDER BY item_id"));
            q.Param(QStringLiteral("p"), pasta).Param(QStringLiteral("n"), m.Nome);
            const QByteArray novo = m.Modelo.ParaBytes();
            // No row: the default is new to this folder and is inserted.
            if (!q.Abrir()) {
                InserirItem(pasta, m.Nome, novo);
                continue;
            }
            const QByteArray guardado = q.Valor(QStringLiteral("template")).toByteArray();
            // Rewrites only when the stored bytes differ from today's default and
            // ModeloPadraoAnterior recognizes them as an earlier default; bytes a user edited
            // match neither and stay.
            if (guardado != novo && ModeloPadraoAnterior(m.Nome, guardado))
                GravarItem(q.Inteiro(QStringLiteral("item_id")), novo);
        }
    }
    t.Confirmar();
}

// Finding an existing folder needs no right; only creating one calls Exigir.
int TArmazemRelatorios::Criar_Pasta_RB(int ID, const QString& Nome)
{
    if (const auto id = Pasta(Nome, ID))
        return *id;
    Exigir();
    return CriarPasta(ID, Nome);
}

// Looks once without a transaction and again after taking the rb_folder lock, so a folder created
// by another session between the two checks is returned instead of being inserted twice.
int TArmazemRelatorios::CriarPasta(int ID, const QString& Nome)
{
    if (const auto id = Pasta(Nome, ID))
        return *id;
    TTransacao t(FConexao);
    t.Travar(QStringLiteral("rb_folder"));
    if (const auto id = Pasta(Nome, ID)) {
        t.Confirmar();
        return *id;
    }
    // RETURNING hands back the new id from the same statement.
    TConsulta q(FConexao, QStringLiteral("INSERT INTO rb_folder (parent_id, folder_name) VALUES (:pai, :nome) RETURNING folder_id"));
    q.Param(QStringLiteral("pai"), ID).Param(QStringLiteral("nome"), Nome).Abrir();
    const int id = q.Inteiro(QStringLiteral("folder_id"));
    t.Confirmar();
    return id;
}

std::optional<int> TArmazemRelatorios::Pasta(const QString& nome, int pai)
{
    // Ids of 0 or below never count as folders; a top-level folder has parent 0.
    TConsulta q(FConexao, QStringLiteral("SELECT folder_id FROM rb_folder WHERE parent_id = :pai AND folder_name = :nome AND folder_id > 0"));
    if (!q.Param(QStringLiteral("pai"), pai).Param(QStringLiteral("nome"), nome).Abrir())
        return std::nullopt;
    return q.Inteiro(QStringLiteral("folder_id"));
}

QList<TPastaRelatorio> TArmazemRelatorios::Pastas()
{
    // A flat list sorted by name; the tree is rebuilt from Pai.
    TConsulta q(FConexao, QStringLiteral("SELECT folder_id, folder_name, parent_id FROM rb_folder WHERE folder_id > 0 ORDER BY folder_name"));
    q.Executar();
    QList<TPastaRelatorio> l;
    while (q.Proximo())
        l.append({q.Inteiro(QStringLiteral("folder_id")), q.Texto(QStringLiteral("folder_name")), q.Inteiro(QStringLiteral("parent_id"))});
    return l;
}

void TArmazemRelatorios::RenomearPasta(int id, const QString& nome)
{
    Exigir();
    TConsulta(FConexao, QStringLiteral("UPDATE rb_folder SET folder_name = :n WHERE folder_id = :id"))
        .Param(QStringLiteral("n"), nome).Param(QStringLiteral("id"), id).Executar();
}

QList<TItemRelatorio> TArmazemRelatorios::Itens(int pasta, bool comExcluidos)
{
    // %2 adds the deleted filter only when deleted items are not wanted; equal names come out in
    // item_id order.
    TConsulta q(FConexao, QStringLiteral("SELECT %1 FROM rb_item WHERE folder_id = :p%2 ORDER BY item_name, item_id")
                              .arg(CamposItem, comExcluidos ? QString() : QStringLiteral(" AND deleted IS NULL")));
    q.Param(QStringLiteral("p"), pasta).Executar();
    QList<TItemRelatorio> l;
    while (q.Proximo())
        l.append(LerItem(q));
    return l;
}

QList<TItemRelatorio> TArmazemRelatorios::ItensDaPasta(const QString& pasta)
{
    // No deleted filter here: deleted items come back too, in item_id order.
    TConsulta q(FConexao, QStringLiteral("SELECT Rel.item_id, Rel.folder_id, Rel.item_name, Rel.item_size, Rel.modified, Rel.deleted"
                                         " FROM rb_folder Pasta INNER JOIN rb_item Rel ON Rel.folder_id = Pasta.folder_id"
                                         " WHERE Pasta.folder_id > 0 AND Pasta.folder_name = :pasta ORDER BY Rel.item_id"));
    q.Param(QStringLiteral("pasta"), pasta).Executar();
    QList<TItemRelatorio> l;
    while (q.Proximo())
        l.append(LerItem(q));
    return l;
}

std::optional<TItemRelatorio> TArmazemRelatorios::ItemPorNome(const QString& pasta, const QString& nome)
{
    // ORDER BY item_id with LIMIT 1 picks the live template with the lowest id among those with
    // that name.
    TConsulta q(FConexao, QStringLiteral("SELECT Rel.item_id, Rel.folder_id, Rel.item_name, Rel.item_size, Rel.modified, Rel.deleted"
                                         " FROM rb_folder Pasta INNER JOIN rb_item Rel ON Rel.folder_id = Pasta.folder_id"
                                         " WHERE Pasta.folder_id > 0 AND Pasta.folder_name = :pasta AND Rel.item_name = :nome"
                                         " AND Rel.deleted IS NULL ORDER BY Rel.item_id LIMIT 1"));
    if (!q.Param(QStringLiteral("pasta"), pasta).Param(QStringLiteral("nome"), nome).Abrir())
        return std::nullopt;
    return LerItem(q);
}

QList<TItemRelatorio> TArmazemRelatorios::ItensPorNome(const QString& pasta, const QString& nome)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Rel.item_id, Rel.folder_id, Rel.item_name, Rel.item_size, Rel.modified, Rel.deleted"
                                         " FROM rb_folder Pasta INNER JOIN rb_item Rel ON Rel.folder_id = Pasta.folder_id"
                                         " WHERE Pasta.folder_id > 0 AND Pasta.folder_name = :pasta AND Rel.item_name = :nome"
                                         " AND Rel.deleted IS NULL ORDER BY Rel.item_id"));
    q.Param(QStringLiteral("pasta"), pasta).Param(QStringLiteral("nome"), nome).Executar();
    QList<TItemRelatorio> l;
    while (q.Proximo())
        l.append(LerItem(q));
    return l;
}

// Returns the row even when it is deleted; EstaExcluido tells.
std::optional<TItemRelatorio> TArmazemRelatorios::Item(int id)
{
    TConsulta q(FConexao, QStringLiteral("SELECT %1 FROM rb_item WHERE item_id = :id").arg(CamposItem));
    if (!q.Param(QStringLiteral("id"), id).Abrir())
        return std::nullopt;
    return LerItem(q);
}

QString TArmazemRelatorios::NomePasta(int id)
{
    TConsulta q(FConexao, QStringLiteral("SELECT folder_name FROM rb_folder WHERE folder_id = :id"));
    // An unknown id gives an empty string.
    return q.Param(QStringLiteral("id"), id).Abrir() ? q.Texto(QStringLiteral("folder_name")) : QString();
}

QByteArray TArmazemRelatorios::Template(int id)
{
    // With a session, the open right is checked against the item's folder name and item name
    // before any bytes are read; an unknown id returns empty without a check.
    if (FDireitos) {
        const auto item = Item(id);
        if (!item)
            return {};
        FDireitos->ExigirAbrir(NomePasta(item->Pasta), item->Nome);
    }
    // A deleted item gives an empty array even though Item found it.
    TConsulta q(FConexao, QStringLiteral("SELECT template FROM rb_item WHERE deleted IS NULL AND item_id = :id"));
    if (!q.Param(QStringLiteral("id"), id).Abrir())
        return {};
    return q.Valor(QStringLiteral("template")).toByteArray();
}

int TArmazemRelatorios::Inserir(int pasta, const QString& nome, const QByteArray& modelo)
{
    Exigir();
    return InserirItem(pasta, nome, modelo);
}

int TArmazemRelatorios::InserirItem(int pasta, const QString& nome, const QByteArray& modelo)
{
    TConsulta q(FConexao, QStringLiteral("INSERT INTO rb_item (folder_id, item_name, item_size, item_type, modified, template)"
                                         " VALUES (:p, :n, :t, :tipo, :m, :modelo) RETURNING item_id"));
    // item_size stores the byte count and modified the current local time.
    q.Param(QStringLiteral("p"), pasta).Param(QStringLiteral("n"), nome).Param(QStringLiteral("t"), int(modelo.size()))
        .Param(QStringLiteral("tipo"), TipoRelatorio).Param(QStringLiteral("m"), QDateTime::currentDateTime())
        .Param(QStringLiteral("modelo"), modelo).Abrir();
    return q.Inteiro(QStringLiteral("item_id"));
}

void TArmazemRelatorios::Gravar(int id, const QByteArray& modelo)
{
    Exigir();
    GravarItem(id, modelo);
}

// Keeps item_size in step with the new bytes and stamps modified; no right check, so Preparar can
// use it.
void TArmazemRelatorios::GravarItem(int id, const QByteArray& modelo)
{
    TConsulta(FConexao, QStringLiteral("UPDATE rb_item SET template = :modelo, item_size = :t, modified = :m WHERE item_id = :id"))
        .Param(QStringLiteral("modelo"), modelo).Param(QStringLiteral("t"), int(modelo.size()))
        .Param(QStringLiteral("m"), QDateTime::currentDateTime()).Param(QStringLiteral("id"), id).Executar();
}

void TArmazemRelatorios::Renomear(int id, const QString& nome)
{
    Exigir();
    TConsulta(FConexao, QStringLiteral("UPDATE rb_item SET item_name = :n WHERE item_id = :id"))
        .Param(QStringLiteral("n"), nome).Param(QStringLiteral("id"), id).Executar();
}

int TArmazemRelatorios::Duplicar(int id)
{
    Exigir();
    const auto item = Item(id);
    if (!item)
        throw TErroBanco(QStringLiteral("Relatório não encontrado."));
    // Read without the deleted filter, so a deleted item can be duplicated as well.
    TConsulta q(FConexao, QStringLiteral("SELECT template FROM rb_item WHERE item_id = :id"));
    q.Param(QStringLiteral("id"), id).Abrir();
    // The copy goes into the same folder, named with a prefix, e.g. "Receita" becomes "Cópia de
    // Receita"; Inserir checks the right once more.
    return Inserir(item->Pasta, QStringLiteral("Cópia de ") + item->Nome, q.Valor(0).toByteArray());
}

void TArmazemRelatorios::Excluir(int id)
{
    Exigir();
    // Marks the item deleted; the row and its template stay, and Restaurar undoes this.
    TConsulta(FConexao, QStringLiteral("UPDATE rb_item SET deleted = :d WHERE item_id = :id"))
        .Param(QStringLiteral("d"), QDateTime::currentDateTime()).Param(QStringLiteral("id"), id).Executar();
}

void TArmazemRelatorios::Restaurar(int id)
{
    Exigir();
    TConsulta(FConexao, QStringLiteral("UPDATE rb_item SET deleted = NULL WHERE item_id = :id"))
        .Param(QStringLiteral("id"), id).Executar();
}

void TArmazemRelatorios::Mover(int id, int pasta)
{
    Exigir();
    TConsulta(FConexao, QStringLiteral("UPDATE rb_item SET folder_id = :p WHERE item_id = :id"))
        .Param(QStringLiteral("p"), pasta).Param(QStringLiteral("id"), id).Executar();
}

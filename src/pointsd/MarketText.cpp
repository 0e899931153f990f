/*
 * Holds the market's wording in English and Japanese and picks one of them for a browser. Both
 * tables are constants that live until the program ends, so references to them can be kept, as
 * MarketService does with the pointer in its Visit. For splits an Accept-Language header into
 * entries, drops their spaces, matches each language tag with StartsWithNoCase and reads its
 * preference with Weight. The best weight of each language then decides, with English as the
 * fallback.
 */
#include "pointsd/MarketText.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace pointsd {
namespace {

// The strings fill the fields of MarketText by position, so a new or moved field needs its text at
// the same place in both tables; two swapped strings would still compile and show only on the
// page. Literals with no comma between them join into one, so the space between words has to stand
// inside the quotes. The password texts repeat the limits of 8 and 128 characters that
// MarketService checks and must change with them.
const MarketText kEnglish{
    "en",
    "Pelorin Market",
    "Your points",
    "Balance",
    "points",
    "Points",
    "Game",
    "linked on",
    "no longer linked",
    "No game is linked to this account yet. In the game, choose to send your points and sign "
    "in when it asks.",
    "No points have been sent from this game yet.",
    "Earned",
    "Sent",
    "Achievement",
    "Game played",
    "Points video watched",
    "Achievement",
    "Older entries are not shown.",
    "Unlink this game",
    "Signed in as",
    "Sign out",
    "Sign in",
    "Create an account",
    "E-mail address",
    "Password",
    "Sign in",
    "Create account",
    "At least 8 characters.",
    "Sign in or create an account first; you come back here to link the game.",
    "Link this game to your account?",
    "The game that opened this page will send its points to the account below.",
    "Link this game",
    "Game linked",
    "Your game is now linked to your account. Points you send from the game appear on your "
    "points page.",
    "Go to your points",
    "Link expired",
    "This sign-in link has expired or was already used. Request a new one in the game.",
    "Unknown link",
    "This sign-in link is not valid.",
    "Wrong e-mail address or password.",
    "Enter a valid e-mail address.",
    "The password must have 8 to 128 characters.",
    "This e-mail address cannot be registered. If it is yours, sign in instead.",
    "Too many attempts. Wait a minute and try again.",
    "Form expired",
    "This form has expired or did not come from this site. Go back, reload the page and try "
    "again.",
    "Error",
    "Something went wrong. Please try again later.",
    "Terms of Service",
    {
        "These terms apply to the reward-points service of the game and to the Pelorin Market "
        "web pages. By using them you accept these terms.",
        "Points are earned by playing the game and watching points videos, within the daily "
        "and total limits the service sets. Points have no cash value, cannot be exchanged for "
        "money and cannot be transferred to another person.",
        "You need an account (an e-mail address and a password) to receive the points you "
        "send from the game. Keep your password to yourself; you are responsible for what is "
        "done with your account.",
        "Do not use bots, modified games or any other means to earn points you did not earn by "
        "playing. The operator may remove such points and close the accounts involved.",
        "The service is offered as it is, without a promise that it is always available. The "
        "operator may change or end it and will announce changes to these terms in the game "
        "or on these pages.",
        "You can unlink your games at any time on your points page, and ask the operator to "
        "delete your account.",
    },
    "Privacy Policy",
    {
        "This policy describes what the reward-points service and the Pelorin Market store, "
        "why, and for how long. Nothing is sold or shared with advertisers, and these pages "
        "load nothing from other sites.",
        "Game key: on its first start the game receives a random key that identifies it. The "
        "service stores only a digest (SHA-256) of the key, the date it was issued and whether "
        "the game is linked to an account.",
        "Achievements: for each achievement the game reports, the service stores its number, "
        "the date and time, whether it was sent and, once sent, its points and the account it "
        "was credited to.",
        "Accounts: your e-mail address and a hash of your password (Argon2id with a random "
        "salt). The password itself is never stored or logged. The e-mail address is used "
        "only to sign you in.",
        "Sessions: when you sign in, your browser keeps a random session cookie (HttpOnly, "
        "Secure, SameSite) and the service stores a digest of it with your account and its "
        "expiry, 7 days after sign-in unless the operator sets another lifetime. Signing out "
        "deletes it. A second cookie protects the forms against forged requests.",
        "Game links: which games are linked to your account and since when. Sign-in links "
        "sent to the game are stored as digests and expire after a few minutes.",
        "Logs: the server logs each request's method, address (without secrets) and result. "
        "To limit repeated sign-in attempts, client network addresses are held in memory and "
        "the number of recent attempts per e-mail address in the database, for a few minutes "
        "at most.",
        "You can unlink a game on your points page at any time; ask the operator to delete "
        "your account and its data.",
    },
};

// Follows the order of the English table, down to the 6 paragraphs of the terms and the 8 of the
// privacy policy, so a changed statement has to be changed in both. The joined literals often
// break in the middle of a word; as Japanese puts no spaces between words, a space added at such a
// break would show on the page.
const MarketText kJapanese{
    "ja",
    "Pelorin マーケット",
    "あなたのポイント",
    "残高",
    "ポイント",
    "ポイント",
    "ゲーム",
    "連携日",
    "連携解除済み",
    "このアカウントに連携したゲームはまだありません。ゲームでポイントを送る操作をし、表示に従ってサ"
    "インインしてください。",
    "このゲームから送られたポイントはまだありません。",
    "獲得日時",
    "送信日時",
    "実績",
    "ゲームプレイ",
    "ポイント動画の視聴",
    "実績",
    "それより前の記録は表示されません。",
    "このゲームの連携を解除",
    "サインイン中：",
    "サインアウト",
    "サインイン",
    "アカウントを作成",
    "メールアドレス",
    "パスワード",
    "サインイン",
    "アカウントを作成",
    "8文字以上。",
    "先にサインインするかアカウントを作成してください。その後この画面に戻ってゲームを連携できます"
    "。",
    "このゲームをあなたのアカウントに連携しますか？",
    "このページを開いたゲームは、下のアカウントにポイントを送るようになります。",
    "このゲームを連携する",
    "連携しました",
    "ゲームがアカウントに連携されました。ゲームから送ったポイントはポイントのページに表示されます"
    "。",
    "ポイントのページへ",
    "リンクの期限切れ",
    "このサインインリンクは期限切れか、すでに使用されています。ゲームで新しいリンクを取得してくださ"
    "い。",
    "不明なリンク",
    "このサインインリンクは無効です。",
    "メールアドレスまたはパスワードが違います。",
    "正しいメールアドレスを入力してください。",
    "パスワードは8〜128文字にしてください。",
    "このメールアドレスは登録できません。ご自身のアドレスならサインインしてください。",
    "試行回数が多すぎます。1分ほど待ってからもう一度お試しください。",
    "フォームの期限切れ",
    "このフォームは期限切れか、このサイトから送られたものではありません。戻ってページを再読み込みし"
    "、もう一度お試しください。",
    "エラー",
    "問題が発生しました。しばらくしてからもう一度お試しください。",
    "利用規約",
    {
        "この規約は、ゲームのポイントサービスと Pelorin "
        "マーケットのウェブページに適用されます。ご利用"
        "により、この規約に同意したものとみなします。",
        "ポイントは、サービスが定める1日あたりと累計の上限の範囲で、ゲームのプレイとポイント動画の"
        "視聴"
        "によって獲得できます。ポイントに換金性はなく、現金と交換したり他の人に譲渡したりすることは"
        "で"
        "きません。",
        "ゲームから送ったポイントを受け取るには、アカウント（メールアドレスとパスワード）が必要です"
        "。パ"
        "スワードは他人に教えないでください。アカウントで行われたことはご自身の責任となります。",
        "ボット、改造したゲームその他の方法で、プレイによらないポイントを獲得しないでください。運営"
        "者は"
        "そのようなポイントを取り消し、関係するアカウントを停止することがあります。",
        "サービスは現状のまま提供され、常に利用できることは保証されません。運営者はサービスを変更ま"
        "たは"
        "終了することがあり、この規約の変更はゲーム内またはこのページでお知らせします。",
        "ゲームの連携はポイントのページでいつでも解除でき、アカウントの削除は運営者に依頼できます"
        "。",
    },
    "プライバシーポリシー",
    {
        "このポリシーは、ポイントサービスと Pelorin "
        "マーケットが何を、なぜ、どのくらいの期間保存するか"
        "を説明します。情報を販売したり広告主と共有したりすることはなく、これらのページは他のサイト"
        "か"
        "ら何も読み込みません。",
        "ゲームキー：ゲームは初回起動時に、ゲームを識別するランダムなキーを受け取ります。サービスが"
        "保存"
        "するのはキーのダイジェスト（SHA-256）、発行日時、アカウントとの連携の有無だけです。",
        "実績：ゲームが報告した実績ごとに、その番号、日時、送信済みかどうか、送信後はそのポイントと"
        "加算"
        "先のアカウントを保存します。",
        "アカウント：メールアドレスと、パスワードのハッシュ（ランダムなソルト付きの "
        "Argon2id）を保存しま"
        "す。パスワードそのものは保存もログへの記録もしません。メールアドレスはサインインにのみ使い"
        "ま"
        "す。",
        "セッション：サインインすると、ブラウザはランダムなセッション Cookie（HttpOnly、Secure、"
        "SameSite）を保持し、サービスはそのダイジェストをアカウントと有効期限（運営者が別の期間を設"
        "定し"
        "ない限りサインインから7日）とともに保存します。サインアウトすると削除されます。もう1つの "
        "Cookie"
        " はフォームを偽造リクエストから守るためのものです。",
        "ゲームの連携：どのゲームがいつからアカウントに連携しているか。ゲームに送られるサインインリ"
        "ンク"
        "はダイジェストとして保存され、数分で期限切れになります。",
        "ログ：サーバーは各リクエストのメソッド、アドレス（秘密の部分を除く）、結果を記録します。利"
        "用者"
        "のネットワークアドレスはメモリ上に、メールアドレスごとの最近のサインイン試行回数はデータベ"
        "ースに"
        "、繰り返しの試行を制限するため長くても数分間だけ保持します。",
        "ゲームの連携はポイントのページでいつでも解除できます。アカウントとそのデータの削除は運営者"
        "に依"
        "頼してください。",
    },
};

// `prefix` must be given in lower case, because only `text` is lowered here. Just the ASCII
// letters are changed, whatever the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    // The prefix has to be the whole tag or end at a '-': "ja" and "JA-jp" match "ja", while "jam"
    // does not. Testing the size first keeps the index inside the text.
    return text.size() == prefix.size() || text[prefix.size()] == '-';
}

// The weight of one "Accept-Language" entry ("ja;q=0.8"): 1 without a q value, 0 when broken.
double Weight(std::string_view entry) {
    // The entry must have lost its spaces by now, as For sees to: in "ja; q=0.8" this would find
    // nothing and the weight would be 1.
    std::size_t q = entry.find(";q=");
    if (q == std::string_view::npos)
        return 1.0;
    double weight = 0.0;
    std::string_view number = entry.substr(q + 3);
    // from_chars reads a '.' as the decimal point in every locale. It stops at the first character
    // it cannot use, so "0.8;x" still gives 0.8, while "x" is an error and gives 0.
    auto read = std::from_chars(number.data(), number.data() + number.size(), weight);
    return read.ec == std::errc() ? weight : 0.0;
}

}  // namespace

const MarketText& MarketText::English() {
    return kEnglish;
}

const MarketText& MarketText::Japanese() {
    return kJapanese;
}

// Takes one entry per round. In "en-US,en;q=0.9,ja;q=0.8" English gets the larger of 1 and 0.9 and
// Japanese 0.8, so English is returned; "ja,en;q=0.5" sets 1 against 0.5 and returns Japanese.
const MarketText& MarketText::For(std::string_view acceptLanguage) {
    // 0 stands for a language that is not named, so an entry with q=0 counts the same as none.
    double english = 0.0, japanese = 0.0;
    while (!acceptLanguage.empty()) {
        std::size_t end = acceptLanguage.find(',');
        std::string entry;
        // When no comma is left, `end` is npos and substr takes all the rest.
        for (char c : acceptLanguage.substr(0, end)) {
            if (c != ' ')
                entry.push_back(c);
        }
        // The tag ends before the first ';', or is the whole entry without one. It is a view into
        // `entry` and so valid only in this round.
        std::string_view tag = std::string_view(entry).substr(0, entry.find(';'));
        // Keeping the maximum makes the order of entries irrelevant: "ja;q=0.3,ja-JP" gives 1
        // either way round.
        if (StartsWithNoCase(tag, "ja"))
            japanese = std::max(japanese, Weight(entry));
        else if (StartsWithNoCase(tag, "en"))
            english = std::max(english, Weight(entry));
        // Has to come before the step below: npos + 1 wraps to 0, nothing would be removed and the
        // loop would not end.
        if (end == std::string_view::npos)
            break;
        // After a trailing comma nothing is left and the loop ends. Two commas in a row make an
        // empty entry, which matches neither language.
        acceptLanguage.remove_prefix(end + 1);
    }
    // Strictly greater, so a tie goes to English; an empty header, or one naming neither language,
    // compares 0 with 0.
    return japanese > english ? kJapanese : kEnglish;
}

}  // namespace pointsd

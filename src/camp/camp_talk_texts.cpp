/*
 * Holds the fixed line pools for camp talk. Each pool is a file-local array of strings, and Group
 * wraps it into a TalkGroup that holds the array's length and a pointer to its first line, so a
 * caller can draw any index below size. The pools fall into three sets: the member itself, its
 * companions, and the adventure. Only the TalkGroup constants are seen outside this file. The
 * lines keep their speech marks and placeholders unfilled; the code that picks a line fills them.
 */
#include "camp/camp_talk_texts.h"

namespace {

// N is deduced from the array's type, so a group's size always equals the number of lines in its
// array. Adding or dropping a line needs no count edited by hand. For example, kFireTexts has four
// lines, so Group gives {4, kFireTexts}.
template <int N>
constexpr TalkGroup Group(const char* const (&texts)[N]) {
    // The array reference decays to a pointer to its first string. The arrays are constexpr with
    // static storage, so that pointer stays valid for the whole run.
    return TalkGroup{N, texts};
}

// --- The member itself -----------------------------------------------------------------

constexpr const char* kHighMoraleTexts[] = {
    "①達が力を合わせれば、勝てない敵なんていない②。",
    "今なら、どんな魔物が来ても負ける気がしない②！",
    "体中に力がみなぎっている②。早く次の戦いに行きたい②！",
    "⑳⑥と一緒なら、どこまでも行ける気がする②。",
    "この調子なら、旅の終わりもすぐそこ④。",
};
constexpr const char* kLowMoraleTexts[] = {
    "いまいちやる気が出ない②。",
    "なんだか体が重い②。少し休みたい②。",
    "この旅に、本当に意味があるのか分からなくなってきた②。",
    "最近、戦うのが億劫④。",
    "ため息ばかり出る②。どうしてだろう……。",
};
constexpr const char* kGeneralSelfTexts[] = {
    "今の所、話すことはない②。",
    "特に変わったことはない②。",
    "①のことなんて、聞いても面白くない②。",
    "旅を始めてから、少し強くなった気がする②。",
    "故郷のことを、時々思い出す②。",
    "毎日歩いてばかりで、足が痛い②。",
    "美味しいものを、お腹いっぱい食べたい②。",
    "次の町に着いたら、ゆっくり休みたい②。",
    "①のことより、⑳⑥のことを聞かせて③。",
    "空を見上げると、なんだか落ち着く②。",
    "昨日は、よく眠れた②。",
    "武器の手入れは、毎日欠かさない②。",
    "①は①のできることをする②。",
};
constexpr const char* kPeaceableTexts[] = {
    "無理してまで戦いたくない②。",
    "戦わずに済むなら、それが一番④。",
    "話し合いで解決できれば、いいのに……。",
    "血を見るのは、好きじゃない②。",
    "逃げるのも、立派な作戦④。",
    "魔物にも、家族がいるのかもしれない②。",
    "平和な世の中になってほしい②。",
};
constexpr const char* kFighterTexts[] = {
    "①は戦いの中に生きる喜びを感じる②。",
    "強い相手と戦うのが、何よりの楽しみ④。",
    "腕が鳴る②！早く次の魔物と戦いたい②。",
    "戦いこそが、①の生きる道④。",
    "もっと強い敵はいないのか……。",
    "剣を振るっている時が、一番落ち着く②。",
    "戦いに勝った後の気分は、最高④。",
};
constexpr const char* kSelfWilledTexts[] = {
    "時々、自分のことしか見えなくなるのが①の悪い所⑩。",
    "①は、①のやりたいようにやる②。",
    "人に指図されるのは、好きじゃない②。",
    "①の考えが、一番正しい②。",
    "他人に合わせるのは、苦手④。",
    "①が決めたことに、口を出さないで③。",
    "我慢するのは、性に合わない②。",
    "好きなようにやらせてもらう②。",
};
constexpr const char* kConsiderateTexts[] = {
    "自分の意見を押し付けるのは良くないと思う②。",
    "みんなの意見を聞くのは、大切なこと④。",
    "誰かが困っていたら、放っておけない②。",
    "仲間の気持ちを、いつも考えている②。",
    "①にできることがあったら、言って③。",
};
constexpr const char* kBraveTexts[] = {
    "①は逃げも隠れもしない②！",
    "どんなに強い敵でも、怖くない②！",
    "危険な所ほど、燃えてくる②。",
    "先頭は、①に任せて③。",
    "恐れていては、何も始まらない②。",
    "仲間を守るためなら、命も惜しくない②。",
    "怖いものなんて、何もない②！",
    "どんな罠でも、突き進んでみせる②。",
};
constexpr const char* kTimidTexts[] = {
    "魔物と戦う時は体が震える②。",
    "暗い所は、苦手④。",
    "大きな魔物を見ると、足がすくむ②。",
    "できれば、戦いたくない②……。",
    "夜になると、怖くて眠れない②。",
    "①を、一人にしないで③。",
    "物音がするたびに、びくっとしてしまう②。",
};
// Every line here carries "■", so a caller that draws from this group must have a name to fill in.
constexpr const char* kFearedCreatureTexts[] = {
    "■と戦う時は、どうしても調子が狂う②。",
    "■だけは、どうしても苦手④。",
    "■を見ると、体が固まってしまう②。",
    "■とは、できれば戦いたくない②。",
    "■の姿を思い出すだけで、寒気がする②。",
    "■が出てきたら、①は後ろに下がる②。",
    "昔、■にひどい目にあった②。",
};
// Each of the three element pools (fire, cold, thunder) is short: four lines here, four for cold
// and five for thunder. A drawn index must stay below the matching size.
constexpr const char* kFireTexts[] = {
    "熱いのが苦手④。そもそも、火に焼かれるのが好きなんて人、いないと思う②。",
    "炎の魔法は、苦手④。近くで燃えているだけで、力が抜ける②。",
    "火を吐く魔物が出たら、①は後ろにいる②。",
    "焚き火でさえ、あまり近づきたくない②。",
};
constexpr const char* kColdTexts[] = {
    "①は寒いのが嫌い④。⑳⑥は平気な⑭？",
    "雪の降る所は、苦手④。体が思うように動かない②。",
    "吹雪の魔法を受けると、凍えてしまう②。",
    "寒い夜は、毛布が手放せない②。",
};
constexpr const char* kThunderTexts[] = {
    "雷が苦手④。凄まじい稲光と轟音。まさに自然の驚異⑩。",
    "稲妻の魔法を見ると、体がすくむ②。",
    "雷が鳴っている日は、外に出たくない②。",
    "雷を呼ぶ魔物とは、戦いたくない②。",
    "空が光ると、思わず耳をふさいでしまう②。",
};
// Like the feared-creature pool, every line here holds "■". None of them holds a land or dungeon
// mark.
constexpr const char* kDislikeTexts[] = {
    "■の顔なんて見たくもない②。",
    "■とは、一緒に旅をしたくない②。",
    "■の話なんて、しないで③。",
    "■のことは、思い出したくもない②。",
    "■に会ったら、何を言うか分からない②。",
    "■だけは、許せない②。",
    "■なんて、大嫌い④。",
    "■の名前を聞くだけで、腹が立つ②。",
    "どこかで■に会わないことを祈っている②。",
};

// The eight pools below are wrapped in kAptitude in this order, which is the order the header
// lists: max HP, max MP, intelligence, strength, charm, agility, dexterity, insight. Reordering
// them here changes which growth rate each index answers.
constexpr const char* kMaxHpTexts[] = {
    "①は体力には自信がある②。",
    "多少の傷なら、平気④。",
    "丈夫な体が、①の取り柄④。",
    "一晩休めば、どんな疲れも吹き飛ぶ②。",
    "盾になるのは、①に任せて③。",
};
constexpr const char* kMaxMpTexts[] = {
    "①の魔術力があれば、強力な魔法も使える②。",
    "魔法のことなら、①に聞いて③。",
    "魔力なら、まだまだ余裕がある②。",
    "呪文を唱えるのは、得意④。",
    "体の中を、魔力が流れているのが分かる②。",
    "いつか、伝説の魔法を使ってみたい②。",
    "魔法の力で、みんなを守ってみせる②。",
};
constexpr const char* kIntelligenceTexts[] = {
    "知恵は色んな局面で役立つ②。",
    "考えることなら、①に任せて③。",
    "本を読むのが好き④。",
    "力だけでは、勝てない相手もいる②。",
    "謎解きは、①の得意分野④。",
};
constexpr const char* kStrengthTexts[] = {
    "どんなに重たい武器でも使いこなしてみせる②。",
    "力比べなら、誰にも負けない②。",
    "重い荷物は、①が持つ②。",
    "この腕で、どんな敵でもなぎ倒してみせる②。",
    "毎日鍛えているから、力には自信がある②。",
};
constexpr const char* kCharmTexts[] = {
    "最近、異性に声を掛けられることが多くなった②。",
    "町を歩くと、みんなが振り返る②。",
    "①の笑顔には、誰も逆らえない②。",
    "人と話すのは、得意④。",
    "店で値切るなら、①に任せて③。",
    "見た目には、少し気をつかっている②。",
};
constexpr const char* kAgilityTexts[] = {
    "素早さなら誰にも負けない②。",
    "敵の攻撃なんて、当たらない②。",
    "足の速さには、自信がある②。",
    "誰よりも先に動いてみせる②。",
    "身のこなしなら、①が一番④。",
    "逃げ足の速さも、大切な才能④。",
    "素早く動けば、魔物も目で追えない②。",
};
constexpr const char* kDexterityTexts[] = {
    "細かい作業なら①に任せて③。",
    "手先の器用さには、自信がある②。",
    "狙った所に当てるのは、得意④。",
    "壊れた道具なら、①が直す②。",
    "弓を扱わせたら、誰にも負けない②。",
};
constexpr const char* kInsightTexts[] = {
    "①は罠を見つけるのが得意④。",
    "怪しい所は、すぐに分かる②。",
    "隠し扉を探すなら、①に任せて③。",
    "人の嘘なら、すぐに見抜ける②。",
    "迷宮では、①の勘が役に立つ②。",
};

// --- The companions ------------------------------------------------------------------------

constexpr const char* kMutualFondnessTexts[] = {
    "近頃、■のことが凄く気になる②。",
    "■と話していると、時間を忘れる②。",
    "■とは、本当に気が合う②。",
    "■が側にいると、なんだか安心する②。",
    "■のためなら、どんな危険も怖くない②。",
    "■と一緒に旅ができて、良かった②。",
    "■の笑顔を見ると、元気が出る②。",
    "いつか、■に①の気持ちを伝えたい②。",
};
constexpr const char* kFondnessTexts[] = {
    "■って、素敵⑩。",
    "■のこと、もっと知りたい②。",
    "■は、頼りになる②。",
    "■の戦いぶりには、いつも感心する②。",
    "■に、気に入られたい②。",
    "■って、優しい人⑩。",
    "■のことを考えると、胸が高鳴る②。",
    "■と、もっと話がしたい②。",
    "■がいてくれて、本当に助かる②。",
};
constexpr const char* kCompanionDislikeTexts[] = {
    "■はあまり好きになれない②。",
    "■とは、どうも気が合わない②。",
    "■の態度には、腹が立つ②。",
    "■と一緒にいると、疲れる②。",
    "■の言うことは、信用できない②。",
    "■には、あまり近づきたくない②。",
    "■の顔を見ると、なぜかイライラする②。",
    "■が何を考えているのか、さっぱり分からない②。",
    "正直、■とは組みたくない②。",
};
// Several lines here also carry the marks ⑳ and ⑥ beside "■". They are filled like the other
// speech marks.
constexpr const char* kUnpopularTexts[] = {
    "⑳⑥、■を仲間から外すつもりはない⑭？",
    "⑳⑥、■のこと、みんなあまり良く思っていない②。",
    "■は、仲間から浮いている②。",
    "⑳⑥は、■のことをどう思っている⑭？",
    "■のせいで、パーティーの雰囲気が悪い②。",
    "このままだと、■と誰かが揉め事を起こしそう④。",
    "■には、もう少しみんなと仲良くしてほしい②。",
    "■を連れて行くのは、考え直した方がいい②。",
    "みんな、■には手を焼いている②。",
};
constexpr const char* kPopularTexts[] = {
    "■と一緒ならどんな旅も辛くない②。",
    "■は、みんなに好かれている②。",
    "■がいると、パーティーが明るくなる②。",
    "■は、みんなの支え④。",
    "■のおかげで、みんなまとまっている②。",
    "■の周りには、いつも笑い声がある②。",
    "■を嫌いな人なんて、いない②。",
    "■は、このパーティーに欠かせない②。",
    "困った時は、■に相談するといい②。",
    "■がいなかったら、この旅はもっと辛かった②。",
};
// No line in this pool has a placeholder, so it can be drawn without any name.
constexpr const char* kGeneralCompanionTexts[] = {
    "特に嫌いな人はいない②。",
    "みんな、いい仲間④。",
    "このパーティーは、なかなかいい感じ④。",
    "仲間のことは、信頼している②。",
    "みんなとは、うまくやっている②。",
    "仲間がいるって、いいもの⑩。",
    "一人で旅をしていた頃より、ずっと楽しい②。",
    "みんなの足を引っ張らないようにしたい②。",
    "仲間同士、もっと話をした方がいい②。",
    "仲間のことは、まだよく分からない②。",
    "誰が一番強いのか、気になる②。",
    "戦いの時は、お互いに助け合うことが大事④。",
    "みんな、それぞれ個性的⑩。",
    "仲間の好き嫌いなんて、考えたこともない②。",
    "このメンバーなら、どんな困難も乗り越えられる②。",
};

// --- The adventure ---------------------------------------------------------------------------

constexpr const char* kFinalBattleTexts[] = {
    "⑳⑥、■と戦う準備はでき⑰？",
    "いよいよ、■との決着をつける時が来た②。",
    "■を倒せば、この旅も終わる②。",
    "■は、この先で待っている②。気を引き締めて行こう。",
    "⑳⑥、■に負けるわけにはいかない②。",
    "■との戦いの前に、準備を整えておいた方がいい②。",
};
// The lines mix the three placeholders, and not every line uses all of them. The last line has "●"
// and "▲" but no "■", so the caller must fill each mark independently.
constexpr const char* kLairTexts[] = {
    "▲は●にあって、■はそこに潜んでいるらしい②。",
    "■の居場所が分かった②。●の▲④。",
    "●の▲に、■が潜んでいるらしい②。",
    "▲へ行けば、■に会える②。",
    "■は、▲の奥で待っているらしい②。場所は●④。",
    "●へ向かえば、▲が見つかる②。",
};
// Every line in this pool and in kDungeonHint holds both "●" and "■". A caller needs a land and a
// name before drawing from either.
constexpr const char* kTownHintTexts[] = {
    "●に■があるらしい②。",
    "■という町が、●にあるらしい②。",
    "●の方に行けば、■が見つかる②。",
    "次は、●の■を目指す⑭？",
    "■は、●のどこかにあるらしい②。",
    "噂では、●に■という町がある②。",
    "●の■に、行ってみたい②。",
};
constexpr const char* kDungeonHintTexts[] = {
    "■が●にあることは知っていても、●のどこにあるかは知らない見たい⑩。",
    "■は、●のどこかにあるらしい②。",
    "●を探せば、■が見つかる②。",
    "■という迷宮が、●にあるらしい②。",
    "●へ行ったら、■を探す⑭？",
};
// This pool and the two after it (mist town, mirage town) hold no "■", "●" or "▲". Their lines are
// complete once the speech marks are filled.
constexpr const char* kFairyLandTexts[] = {
    "どこかに小妖精の国があるって、場所がわからないと探すのが大変⑩。",
    "小妖精の国は、普通の方法では見つからないらしい②。",
    "小妖精たちは、人目につかない所に住んでいるらしい②。",
    "小妖精の国へ行く方法を、誰か知らない⑭？",
    "小妖精の国って、どんな所なんだろう……。",
};
constexpr const char* kMistTownTexts[] = {
    "深い霧の奥に町があるってことは、霧が深いところを目指せば良い⑭？",
    "霧に包まれた町があるらしい②。",
    "霧の中では、迷わないように気をつける②。",
    "霧の深い所に、何かが隠れている気がする②。",
    "霧の町の人たちは、どんな暮らしをしている⑭？",
};
constexpr const char* kMirageTownTexts[] = {
    "荒野に浮かぶ、蜃気楼のような町か……きっと①達なら辿り着ける②。",
    "荒野の向こうに、幻の町があるらしい②。",
    "蜃気楼の町は、近づくと消えてしまうらしい②。",
    "幻の町へ行く方法が、どこかにあるはず④。",
    "荒野を歩いていれば、いつか見えてくる②。",
};
// Every line holds "■". Some lines also hold the speech mark ⑦ and some do not, so ⑦ cannot be
// counted on to appear.
constexpr const char* kFortuneTexts[] = {
    "占い師の⑦は、■に行くように言っていた②。",
    "占い師の⑦の言う通り、■へ行く⑭？",
    "■へ行けば、何かが起こると占い師の⑦が言っていた②。",
    "占いでは、■に何かあるって話④。",
    "占い師の⑦の言葉が、気になる②。■に何があるんだろう……。",
    "■へ向かえと、占いに出ていた②。",
    "占い師の⑦は、よく当たるって評判④。■へ行ってみる価値はある②。",
    "■の名前を、占い師の⑦から聞いた②。",
    "占いを信じるなら、次は■④。",
};
// This is the largest pool, with 21 lines, and it has no placeholders.
constexpr const char* kGeneralAdventureTexts[] = {
    "まだまだ、先は長そうだ②。",
    "この旅は、いつまで続くのかな……。",
    "次はどこへ行く⑭？",
    "少しずつだけど、前に進んでいる②。",
    "焦らず、一歩ずつ進もう。",
    "旅の途中で、いろんな人に会った②。",
    "この先、何が待っているんだろう……。",
    "宝物を見つけたら、山分け④。",
    "迷宮の奥には、まだ誰も知らない宝が眠っている②。",
    "世界は広い②。まだ見たことのない場所がたくさんある②。",
    "道に迷ったら、町で話を聞くといい②。",
    "旅に出て、良かった②。",
    "疲れたら、無理せず休んだ方がいい②。",
    "町の人の噂にも、たまには耳を傾けた方がいい②。",
    "魔物が増えているのは、何かの前触れかもしれない②。",
    "冒険は、まだ始まったばかり④。",
    "地図があれば、もっと楽に旅ができる②。",
    "お金は、大事に使った方がいい②。",
    "⑳⑥、次の目的地は決まってい⑰？",
    "この旅が終わったら、何をしよう……。",
    "今日も、無事に一日が終わりそう④。",
};

}  // namespace

// Each initializer is a constant expression, so these constants are constant-initialized. Code in
// other files can read them even during its own static initialization. Their external linkage
// comes from the header's extern declarations, which are included above; a namespace-scope const
// would otherwise be internal to this file.
const TalkGroup kHighMorale = Group(kHighMoraleTexts);
const TalkGroup kLowMorale = Group(kLowMoraleTexts);
const TalkGroup kGeneralSelf = Group(kGeneralSelfTexts);
const TalkGroup kPeaceable = Group(kPeaceableTexts);
const TalkGroup kFighter = Group(kFighterTexts);
const TalkGroup kSelfWilled = Group(kSelfWilledTexts);
const TalkGroup kConsiderate = Group(kConsiderateTexts);
const TalkGroup kBrave = Group(kBraveTexts);
const TalkGroup kTimid = Group(kTimidTexts);
const TalkGroup kFearedCreature = Group(kFearedCreatureTexts);
const TalkGroup kFire = Group(kFireTexts);
const TalkGroup kCold = Group(kColdTexts);
const TalkGroup kThunder = Group(kThunderTexts);
const TalkGroup kDislike = Group(kDislikeTexts);
// The size must stay 8 to match the header's declaration. Indexes 0-7 follow the array order
// above.
const TalkGroup kAptitude[8] = {
    Group(kMaxHpTexts),  Group(kMaxMpTexts),   Group(kIntelligenceTexts), Group(kStrengthTexts),
    Group(kCharmTexts),  Group(kAgilityTexts), Group(kDexterityTexts),    Group(kInsightTexts),
};

const TalkGroup kMutualFondness = Group(kMutualFondnessTexts);
const TalkGroup kFondness = Group(kFondnessTexts);
const TalkGroup kCompanionDislike = Group(kCompanionDislikeTexts);
const TalkGroup kUnpopular = Group(kUnpopularTexts);
const TalkGroup kPopular = Group(kPopularTexts);
const TalkGroup kGeneralCompanion = Group(kGeneralCompanionTexts);

const TalkGroup kFinalBattle = Group(kFinalBattleTexts);
const TalkGroup kLair = Group(kLairTexts);
const TalkGroup kTownHint = Group(kTownHintTexts);
const TalkGroup kDungeonHint = Group(kDungeonHintTexts);
const TalkGroup kFairyLand = Group(kFairyLandTexts);
const TalkGroup kMistTown = Group(kMistTownTexts);
const TalkGroup kMirageTown = Group(kMirageTownTexts);
const TalkGroup kFortune = Group(kFortuneTexts);
const TalkGroup kGeneralAdventure = Group(kGeneralAdventureTexts);

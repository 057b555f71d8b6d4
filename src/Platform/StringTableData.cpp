// The string tables' texts. Every language's table holds the simplified-Chinese texts until
// translations exist; the English table holds them by design.
#include "Platform/StringTableData.h"

#include <iterator>

namespace plat {

namespace {

const StringTableEntry kSimplifiedChinese[] = {
    {5, "正在下载歌曲中,要取消下载结束游戏吗?"},
    {6, "要结束游戏吗?"},
    {10, "请输入ID."},    // the id box is empty
    {11, "请输入密码."},  // the password box is empty
    {21, "Rivva正运行中."},
    {22, "已补丁,请重新运行游戏."},
    {23, "请运行Rivva.exe!"},
    {31, "无法连接到服务器."},  // cannot connect to the server
    {32, "网络不稳定,请稍后再连接."},
    {65, "此ID不存在或密码错误."},
    {66, "使用者已登录在游戏中."},
    {71, "服务器人数已满,请选择其他服务器."},  // the channel is full; choose another
    {78, "请输入房间名."},
    {79, "最低等级是1,最高等级是100."},
    {80, "HIGH LEVEL必须得比LOW LEVEL高."},
    {81, "请设置要限制的等级. 例) 10 ~ 20"},
    {82, "单人模式中不能储存等级."},
    {83, "键设置为基本状态."},
    {84, "储存键设置."},
    {85, "部分键并未设置成."},
    {86, "存在重复的键."},
    {87, "声音设置为基本状态."},
    {88, "储存声音设置."},
    {90, "房间使用的是未登记的歌曲."},          // the room's song is not registered
    {102, "没有可以进行的歌曲,请先下载歌曲."},  // no song can be played; download songs
    {106, "没有此难度的歌曲."},
    {107, "当前难度随机歌曲的数量."},
    {109, "歌曲名"},
    {110, "作曲家"},
    {111, "制作人"},
    {112, "音符数"},
    {113, "速度"},
    {114, "没有此类型歌曲."},
    {115, "无法找到您所需要的歌曲，请预先下载．"},
    {121, "确实要强行退出吗?"},
    {123, "[信息] %s进入房间."},
    {131, "没有选择道具."},            // no item selected
    {134, "基本道具不能购买或出售."},  // basic items cannot be bought or sold
    {136, "不能穿戴异性的道具."},      // cannot wear the other gender's items
    {137, "余额不足."},                // not enough money
    {138, "背包已满."},                // the bag is full
    {147, "给所有人发送信息"},
    {148, "给好友发送信息"},
    {149, "给我的队友发送信息"},
    {150, "发送悄悄话"},
    {160, "购物车里最多只能放%d个道具."},                         // the cart holds at most %d items
    {161, "%s 是消耗性道具,出售后得不到任何返还.确定要出售吗?"},  // selling this counted item gives nothing back
    {162, "背包空间不足,还需要%d个空位."},                        // %d more free bag slots are needed
    {163, "GEM不足."},                                            // not enough gems
    {164, "要前往结算画面吗?"},                                   // go to the payment screen?
    {165, "接收礼物的人是女性吗?"},                               // is the recipient female?
    {167, "购物车里最多只能放%d个套装."},                         // the cart holds at most %d sets
    {168, "不能穿戴异性的套装."},                                 // cannot wear a set of the other gender
    {169, "在此地方不能更换房间名."},
};

}  // namespace

StringTableTexts GetStringTableTexts(Language) { return {kSimplifiedChinese, std::size(kSimplifiedChinese)}; }

}  // namespace plat

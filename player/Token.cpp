#include "player/Token.h"

#include "server/ServerRequest.h"

void Token::Save(std::string tokenName, std::string tokenValue) {
    ServerRequest::TokenSave(std::move(tokenName), std::move(tokenValue)).Post(nullptr, nullptr);
}

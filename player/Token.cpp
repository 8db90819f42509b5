/*
 * Each call builds one ServerRequest and posts it at once; Save passes no handlers, GetAll only
 * the first.
 */
#include "player/Token.h"

#include "server/ServerRequest.h"

void Token::Save(std::string tokenName, std::string tokenValue) {
    ServerRequest::TokenSave(std::move(tokenName), std::move(tokenValue)).Post(nullptr, nullptr);
}

void Token::GetAll(GetWWWCrypt::CallbackEventHandler callback) {
    ServerRequest::TokenGetAll().Post(std::move(callback), nullptr);
}
